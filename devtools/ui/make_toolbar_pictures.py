#!/usr/bin/env python3
"""Writes the tool-bar and menu picture strips (data/ui/toolbar-*.svg).

Each strip is a row of 16 x 16 cells, one per command, in the order the
program lists the commands (app/mainframebars.cpp). A picture is a small
symbol where one reads well at 16 pixels (save, find, arrows, zoom, ...),
else a coloured tile with the command's short label. Run it again after
changing the table; the program only reads the SVG files.
"""
import os
import sys

# Symbols drawn in a 16 x 16 cell (SVG path data or elements).
SYMBOLS = {
    'save': '<rect x="2" y="2" width="12" height="12" rx="1.5" fill="#3b6ea5"/>'
            '<rect x="4.5" y="2.5" width="7" height="4" fill="#e8eef6"/>'
            '<rect x="4" y="9" width="8" height="4.5" fill="#ffffff"/>',
    'home': '<path d="M2 8.5 L8 2.5 L14 8.5" fill="none" stroke="#8a4b1f" stroke-width="1.6"/>'
            '<rect x="4" y="8" width="8" height="6" fill="#d9893c"/><rect x="7" y="10" width="2.5" height="4" fill="#6b3a16"/>',
    'find': '<circle cx="6.5" cy="6.5" r="4" fill="#dff0fb" stroke="#2f5f8a" stroke-width="1.6"/>'
            '<path d="M9.5 9.5 L14 14" stroke="#2f5f8a" stroke-width="2.2" stroke-linecap="round"/>',
    'zoomin': '<circle cx="6.5" cy="6.5" r="4.5" fill="#eef7ee" stroke="#2f6a3a" stroke-width="1.4"/>'
              '<path d="M4 6.5 H9 M6.5 4 V9" stroke="#2f6a3a" stroke-width="1.5"/>'
              '<path d="M10 10 L14 14" stroke="#2f6a3a" stroke-width="2.2" stroke-linecap="round"/>',
    'zoomout': '<circle cx="6.5" cy="6.5" r="4.5" fill="#fbeeee" stroke="#8a2f2f" stroke-width="1.4"/>'
               '<path d="M4 6.5 H9" stroke="#8a2f2f" stroke-width="1.5"/>'
               '<path d="M10 10 L14 14" stroke="#8a2f2f" stroke-width="2.2" stroke-linecap="round"/>',
    'up': '<path d="M8 2 L14 9 H10.5 V14 H5.5 V9 H2 Z" fill="#3f8f4f" stroke="#25592f" stroke-width="0.8"/>',
    'down': '<path d="M8 14 L14 7 H10.5 V2 H5.5 V7 H2 Z" fill="#3f8f4f" stroke="#25592f" stroke-width="0.8"/>',
    'left': '<path d="M2 8 L9 2 V5.5 H14 V10.5 H9 V14 Z" fill="#3f6f9f" stroke="#25425f" stroke-width="0.8"/>',
    'right': '<path d="M14 8 L7 2 V5.5 H2 V10.5 H7 V14 Z" fill="#3f6f9f" stroke="#25425f" stroke-width="0.8"/>',
    'person': '<circle cx="8" cy="5" r="3" fill="#e3b07a" stroke="#8a5a2b" stroke-width="0.8"/>'
              '<path d="M2.5 15 C2.5 9.5 13.5 9.5 13.5 15 Z" fill="#4a78b0"/>',
    'print': '<rect x="4" y="1.5" width="8" height="5" fill="#ffffff" stroke="#555" stroke-width="0.8"/>'
             '<rect x="1.5" y="6" width="13" height="6" rx="1" fill="#8a8f96"/>'
             '<rect x="4" y="10" width="8" height="4.5" fill="#ffffff" stroke="#555" stroke-width="0.8"/>',
    'props': '<rect x="2" y="1.5" width="12" height="13" rx="1" fill="#fffbe8" stroke="#8a7a3a"/>'
             '<path d="M4.5 5 H11.5 M4.5 8 H11.5 M4.5 11 H9" stroke="#8a7a3a" stroke-width="1.2"/>',
    'tree': '<rect x="6" y="1.5" width="4" height="3.5" fill="#4a78b0"/>'
            '<rect x="1.5" y="11" width="4" height="3.5" fill="#b0584a"/><rect x="10.5" y="11" width="4" height="3.5" fill="#b0584a"/>'
            '<path d="M8 5 V8 H3.5 V11 M8 8 H12.5 V11" fill="none" stroke="#333" stroke-width="1"/>',
    'play': '<path d="M4 2.5 L13 8 L4 13.5 Z" fill="#3f8f4f"/>',
    'globe': '<circle cx="8" cy="8" r="6" fill="#cfe6fa" stroke="#2f5f8a" stroke-width="1.2"/>'
             '<path d="M2 8 H14 M8 2 C5 5 5 11 8 14 M8 2 C11 5 11 11 8 14" fill="none" stroke="#2f5f8a" stroke-width="0.9"/>',
    'help': '<circle cx="8" cy="8" r="6.5" fill="#3b6ea5"/>'
            '<text x="8" y="12" font-family="sans-serif" font-size="10" font-weight="bold" fill="#fff" text-anchor="middle">?</text>',
}

# Tile colours by group.
COLOURS = {
    'chart': '#b8712c', 'publish': '#8a3f8a', 'data': '#3f7f6f', 'media': '#6f4f9f', 'map': '#2f7f4f',
    'draw': '#9f5f2f', 'list': '#4f7f2f', 'web': '#2f6f9f', 'tool': '#5f6f7f', 'edit': '#7f5f3f',
}

def tile(label, colour):
    size = '7' if len(label) > 1 else '9.5'
    return ('<rect x="1" y="1" width="14" height="14" rx="3" fill="%s"/>'
            '<text x="8" y="%s" font-family="sans-serif" font-size="%s" font-weight="bold" '
            'fill="#ffffff" text-anchor="middle">%s</text>') % (
                colour, '10.5' if len(label) > 1 else '11.5', size, label)

# Every strip: file name and its cells (symbol name, or (label, group)).
STRIPS = {
    'toolbar-518': ['save', 'home', 'person', ('Sr', 'data'), ('Md', 'media')],
    'toolbar-2': [('An', 'chart'), ('De', 'chart'), ('AD', 'chart'), ('Re', 'chart'), ('Ch', 'chart'),
                  ('Pb', 'publish'), ('Q', 'data'), ('Mp', 'map'), 'globe', ('FS', 'web'), 'props', 'find',
                  'up', 'down', ('Au', 'data')],
    'toolbar-520': ['save', 'home', 'person', 'right', ('Md', 'media'), ('NB', 'tool'), ('PW', 'tool')],
    'toolbar-291': [('NL', 'list'), ('+', 'list')],
    'toolbar-157': [('Sp', 'chart'), ('Bt', 'chart'), ('Pg', 'chart'), ('Av', 'chart'), 'zoomin', 'zoomout',
                    ('Ft', 'chart'), ('Ar', 'chart'), ('Op', 'chart'), ('Cn', 'chart'), ('Mv', 'chart'),
                    ('Se', 'chart'), ('Sh', 'chart')],
    'toolbar-694': ['tree', ('De', 'draw'), ('AD', 'draw'), ('Re', 'draw'), ('Fn', 'draw'), ('T', 'draw'),
                    ('Im', 'draw'), ('Rc', 'draw'), ('Rd', 'draw'), ('El', 'draw'), ('Py', 'draw'),
                    ('Ln', 'draw'), ('ML', 'draw'), 'right', ('Pi', 'draw'), ('TP', 'draw'), ('Fr', 'draw')],
    'toolbar-229': [('Ly', 'media'), ('Lk', 'media'), ('Vw', 'media'), 'left', 'right', 'zoomin', 'zoomout',
                    ('As', 'media'), ('1:1', 'media'), ('Gr', 'media'), 'play'],
    'toolbar-725': ['zoomin', 'zoomout', 'home', ('Mk', 'map'), 'globe', ('Ar', 'map'), ('Tm', 'map'),
                    ('Dr', 'map')],
    # Menu-only pictures.
    'menu-file': [('PW', 'tool'), ('St', 'tool'), 'print', ('Pv', 'tool'), ('PS', 'tool')],
    'menu-edit': [('Un', 'edit'), ('Re', 'edit'), ('Cp', 'edit'), ('Ps', 'edit'), ('Cu', 'edit'), ('Fl', 'edit')],
    'menu-view': ['left', 'right', 'right', ('RW', 'list'), ('DW', 'chart'), ('MW', 'media'), ('PR', 'publish'),
                  'globe', ('NB', 'tool'), ('SC', 'chart'), ('Fn', 'chart'), ('IR', 'chart'), ('Ev', 'chart'),
                  ('Pd', 'chart'), ('Wf', 'chart')],
    'menu-tools': [('HR', 'tool'), ('XL', 'tool'), ('AT', 'tool'), ('Ac', 'tool'), ('FT', 'tool'),
                   ('ST', 'tool'), ('Ph', 'tool'), ('Pl', 'tool')],
    'menu-help': ['help'],
}

def write_strip(folder, name, cells):
    width = 16 * len(cells)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="16" viewBox="0 0 %d 16">' % (width, width)]
    for i, cell in enumerate(cells):
        body = SYMBOLS[cell] if isinstance(cell, str) else tile(cell[0], COLOURS[cell[1]])
        parts.append('<g transform="translate(%d,0)">%s</g>' % (16 * i, body))
    parts.append('</svg>\n')
    with open(os.path.join(folder, name + '.svg'), 'w') as f:
        f.write('\n'.join(parts))

def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'data', 'ui')
    for name, cells in STRIPS.items():
        write_strip(folder, name, cells)

if __name__ == '__main__':
    main()
