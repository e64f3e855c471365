#pragma once
// MaskEdit: the masked box of dates ("##/##/####"), months ("##/####") and
// hours ("##:##"). Each "#" takes one digit; the other characters of the
// mask are shown as they stand and cannot be typed over; an empty position
// shows a blank.
//
// What the screens read and write is the box's value: the characters of the
// digit positions without the mask's separators (DDMMYYYY, MMYYYY, HHMM), a
// position never typed as a blank, trailing blanks dropped, so an empty box
// gives "" and "01/02/24" gives "010224". setValue writes such a value back
// ("01022024" shows as 01/02/2024).
//
// Keys: digits fill the positions from the cursor on, skipping the
// separators; other characters are refused with a hint; Backspace and Delete empty
// positions; Home, End and the arrows move the cursor. Enter (or Return) is
// swallowed, without a beep, and raises enterPressed() for the screen's Enter
// handling. F1, F2 and the other function keys go on to the form. Taking
// the focus selects the whole box, so typing replaces it. A click in a box
// that already has the focus places the cursor where the click fell, but
// never past the first empty position: digits typed next fill the box from
// there instead of being dropped after its end.
#include <QLineEdit>

namespace kpx {

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);
    explicit MaskEdit(const QString& mask, QWidget* parent = nullptr);

    // The mask in the screens' notation ("##/##/####").
    QString mask() const { return mask_; }
    void setMask(const QString& mask);
    // Number of characters of the mask (the box's MaxLength).
    int maskLength() const { return int(mask_.size()); }

    // The digit positions, as described above.
    QString value() const;
    void setValue(const QString& digits);
    // The value without any blank (the digits typed, in order).
    QString digits() const;
    // Empties every position.
    void clearValue() { setValue(QString()); }

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // The first digit position still empty, or -1 when the box is full.
    int firstFree() const;
    QString mask_;
};

} // namespace kpx
