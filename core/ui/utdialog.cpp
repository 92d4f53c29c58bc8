#include "core/ui/utdialog.h"

#include "core/utstring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

#include <climits>

namespace {

template<typename T>
T *findControl(QWidget *dialog, int controlId)
{
    if (!dialog)
        return nullptr;
    return dialog->findChild<T *>(QString::number(controlId));
}

qint64 pow10(int decimals)
{
    qint64 p = 1;
    for (int i = 0; i < decimals; ++i)
        p *= 10;
    return p;
}

} // namespace

QWidget *UtDlgItem(QWidget *dialog, int controlId)
{
    return findControl<QWidget>(dialog, controlId);
}

void UtDDXCheckBool(QWidget *dialog, bool save, int controlId, bool *value)
{
    auto *box = findControl<QAbstractButton>(dialog, controlId);
    if (!box)
        return;
    if (save)
        *value = box->isChecked();
    else
        box->setChecked(*value);
}

void UtDDXComboIndex(QWidget *dialog, bool save, int controlId, int *value)
{
    auto *combo = findControl<QComboBox>(dialog, controlId);
    if (!combo)
        return;
    if (save) {
        *value = combo->currentIndex();
    } else {
        const int index = (*value >= 0 && *value < combo->count()) ? *value : 0;
        combo->setCurrentIndex(combo->count() > 0 ? index : -1);
    }
}

QString UtFormatFixedPoint(int value, int decimals, const QString &suffix)
{
    const qint64 scale = pow10(qMax(0, decimals));
    const qint64 v = value;
    const qint64 whole = (v < 0 ? -v : v) / scale;
    qint64 fraction = (v < 0 ? -v : v) % scale;
    QString text = (v < 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
    if (fraction != 0) {
        QString digits = QString::number(fraction).rightJustified(decimals, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return text + suffix;
}

int UtParseFixedPoint(const QString &text, int decimals)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    QString digits;
    auto isDigit = [&](int k) { return k < text.size() && text.at(k) >= QLatin1Char('0') && text.at(k) <= QLatin1Char('9'); };
    while (isDigit(i))
        digits += text.at(i++);
    QString fraction;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (isDigit(i) && fraction.size() < decimals)
            fraction += text.at(i++);
    }
    digits += fraction.leftJustified(qMax(0, decimals), QLatin1Char('0'));
    digits.truncate(49); // the working text holds 50 characters
    bool ok = false;
    const qlonglong v = digits.toLongLong(&ok);
    if (!ok)
        return digits.isEmpty() ? 0 : INT_MAX;
    return v > INT_MAX ? INT_MAX : int(v);
}

void UtDDXFixedPoint(QWidget *dialog, bool save, int controlId, int decimals,
                     const QString &suffix, int *value)
{
    auto *edit = findControl<QLineEdit>(dialog, controlId);
    if (!edit)
        return;
    if (save)
        *value = UtParseFixedPoint(edit->text(), decimals);
    else
        edit->setText(UtFormatFixedPoint(*value, decimals, suffix));
}

void UtFillComboBoxes(QWidget *dialog, const UtComboItem *items, int count,
                      bool americanSpelling, bool indexAsData)
{
    QSet<int> seen;
    for (int i = 0; i < count; ++i) {
        auto *combo = findControl<QComboBox>(dialog, items[i].controlId);
        if (!combo)
            continue;
        if (!seen.contains(items[i].controlId)) {
            seen.insert(items[i].controlId);
            combo->clear();
        }
        QString text = QString::fromUtf8(items[i].text);
        if (americanSpelling)
            UtToAmericanSpelling(text);
        combo->addItem(text);
        if (indexAsData)
            combo->setItemData(combo->count() - 1, qint64(combo->count() - 1));
    }
}

void UtFillComboBoxesWithData(QWidget *dialog, const UtComboDataItem *items, int count,
                              bool americanSpelling)
{
    QSet<int> seen;
    for (int i = 0; i < count; ++i) {
        auto *combo = findControl<QComboBox>(dialog, items[i].controlId);
        if (!combo)
            continue;
        if (!seen.contains(items[i].controlId)) {
            seen.insert(items[i].controlId);
            combo->clear();
        }
        QString text = QString::fromUtf8(items[i].text);
        if (americanSpelling)
            UtToAmericanSpelling(text);
        combo->addItem(text, QVariant::fromValue<qint64>(items[i].data));
    }
}

int UtFindComboItemByData(const QComboBox *combo, qint64 data)
{
    if (!combo)
        return -1;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant v = combo->itemData(i);
        if (v.isValid() && v.toLongLong() == data)
            return i;
    }
    return -1;
}

bool UtSelectComboByData(QComboBox *combo, qint64 data)
{
    const int index = UtFindComboItemByData(combo, data);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

bool UtGetComboSelData(const QComboBox *combo, qint64 *out)
{
    if (!combo || combo->currentIndex() < 0)
        return false;
    *out = combo->itemData(combo->currentIndex()).toLongLong();
    return true;
}

QString UtGetWindowText(const QWidget *widget)
{
    if (!widget)
        return QString();
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->title();
    return widget->windowTitle();
}

void UtSetWindowText(QWidget *widget, const QString &text)
{
    if (!widget)
        return;
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        group->setTitle(text);
    else
        widget->setWindowTitle(text);
}

void UtSetWindowTextIfChanged(QWidget *widget, const QString &text)
{
    if (!widget)
        return;
    if (text.size() > 256 || UtGetWindowText(widget) != text)
        UtSetWindowText(widget, text);
}

void UtDlgItemToAmericanSpelling(QWidget *dialog, int controlId)
{
    QWidget *control = UtDlgItem(dialog, controlId);
    if (!control)
        return;
    QString text = UtGetWindowText(control);
    UtToAmericanSpelling(text);
    UtSetWindowTextIfChanged(control, text);
}

void UtShowWindow(QWidget *window, bool show)
{
    if (!window || window->isHidden() != show)
        return;
    window->setVisible(show);
}

bool UtFocusIsWithin(const QWidget *window)
{
    const QWidget *focus = QApplication::focusWidget();
    return window && focus && (focus == window || window->isAncestorOf(focus));
}

void UtPlaceChildWindow(QWidget *parent, QWidget *window, int x, int y)
{
    if (!parent || !window)
        return;
    const QRect client = parent->contentsRect();
    x = qMax(0, x);
    y = qMax(0, y);
    x = qMax(0, qMin(x, client.width() - window->width()));
    y = qMax(0, qMin(y, client.height() - window->height()));
    const QPoint at(client.left() + x, client.top() + y);
    window->move(window->isWindow() ? parent->mapToGlobal(at) : at);
}
