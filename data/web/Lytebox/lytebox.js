// A small picture viewer for the generated site: a link with rel="lytebox"
// opens its picture in an overlay instead of a new page. Escape, a click on
// the overlay or the close button closes it. The generator switches the fade
// on by replacing the setting below.
(function () {
    var __doAnimations=false;
    var overlay, box, image, caption;

    function build() {
        overlay = document.createElement('div');
        overlay.id = 'lbOverlay';
        box = document.createElement('div');
        box.id = 'lbBox';
        var close = document.createElement('button');
        close.id = 'lbClose';
        close.type = 'button';
        close.appendChild(document.createTextNode('\u00d7'));
        image = document.createElement('img');
        image.alt = '';
        caption = document.createElement('div');
        caption.id = 'lbCaption';
        box.appendChild(close);
        box.appendChild(image);
        box.appendChild(caption);
        document.body.appendChild(overlay);
        document.body.appendChild(box);
        if (__doAnimations) {
            overlay.className = 'lbFade';
            box.className = 'lbFade';
        }
        overlay.addEventListener('click', hide);
        close.addEventListener('click', hide);
        document.addEventListener('keydown', function (e) {
            if (e.key === 'Escape')
                hide();
        });
    }

    function show(link) {
        if (!overlay)
            build();
        image.src = link.getAttribute('href');
        caption.textContent = link.getAttribute('title') || '';
        overlay.style.display = 'block';
        box.style.display = 'block';
        if (__doAnimations) {
            overlay.style.opacity = 0;
            box.style.opacity = 0;
            window.requestAnimationFrame(function () {
                overlay.style.opacity = 1;
                box.style.opacity = 1;
            });
        }
    }

    function hide() {
        if (!overlay)
            return;
        overlay.style.display = 'none';
        box.style.display = 'none';
        image.removeAttribute('src');
    }

    document.addEventListener('DOMContentLoaded', function () {
        var links = document.querySelectorAll('a[rel="lytebox"]');
        for (var i = 0; i < links.length; i++) {
            links[i].addEventListener('click', function (e) {
                e.preventDefault();
                show(this);
            });
        }
    });
})();
