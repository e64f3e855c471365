#include "maskedit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "textbox.h"

namespace kpx {

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

MaskEdit::MaskEdit(const QString& mask, QWidget* parent) : QLineEdit(parent) { setMask(mask); }

void MaskEdit::setMask(const QString& mask) {
    mask_ = mask;
    // Qt's notation: "0" an optional digit, "\\" before a literal, and the
    // blank as the character of an empty position.
    QString qt;
    for (const QChar ch : mask) {
        if (ch == QLatin1Char('#')) {
            qt += QLatin1Char('0');
        } else {
            qt += QLatin1Char('\\');
            qt += ch;
        }
    }
    setInputMask(qt + QStringLiteral("; "));
}

QString MaskEdit::value() const {
    const QString shown = displayText();
    QString out;
    for (int i = 0; i < mask_.size(); ++i) {
        if (mask_[i] != QLatin1Char('#')) continue;
        const QChar ch = i < shown.size() ? shown[i] : QLatin1Char(' ');
        out += ch.isDigit() ? ch : QLatin1Char(' ');
    }
    while (out.endsWith(QLatin1Char(' '))) out.chop(1);
    return out;
}

QString MaskEdit::digits() const {
    QString out;
    for (const QChar ch : value())
        if (ch.isDigit()) out += ch;
    return out;
}

void MaskEdit::setValue(const QString& digits) {
    QString shown;
    int k = 0;
    for (const QChar m : mask_) {
        if (m == QLatin1Char('#')) {
            const QChar ch = k < digits.size() ? digits[k] : QLatin1Char(' ');
            shown += ch.isDigit() ? ch : QLatin1Char(' ');
            ++k;
        } else {
            shown += m;
        }
    }
    setText(shown);
}

void MaskEdit::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        emit enterPressed();
        return;
    }
    // A character that is neither a digit nor one of the mask's separators
    // (a "-" before the days, a letter) is refused with a word instead of
    // vanishing, so "-5" never reads as 5.
    const QString t = e->text();
    if (t.size() == 1 && !t[0].isDigit() && t[0] != QLatin1Char(' ') && t[0].category() != QChar::Other_Control &&
        (t[0] == QLatin1Char('#') || !mask_.contains(t[0])) &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        ShowTextHint(this, QString::fromUtf8("Caractere \"%1\" não aceito: esta caixa aceita apenas algarismos.").arg(t));
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

int MaskEdit::firstFree() const {
    const QString shown = displayText();
    for (int i = 0; i < mask_.size(); ++i)
        if (mask_[i] == QLatin1Char('#') && (i >= shown.size() || !shown[i].isDigit())) return i;
    return -1;
}

void MaskEdit::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton || hasSelectedText()) return;
    const int free = firstFree();
    if (free >= 0 && cursorPosition() > free) setCursorPosition(free);
}

void MaskEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // After a mouse click Qt places the cursor once the press is handled:
    // select on the next turn of the event loop so the selection stays.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) setSelection(0, maskLength());
    });
    setSelection(0, maskLength());
}

} // namespace kpx
