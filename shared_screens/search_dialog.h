#pragma once
// What the modal searches (application search, item search) have in common:
// the result grid and its buttons, Esc and F2, the Enter chain of the filter
// boxes, the one sort-direction flag of the headings, and the hand-back of
// a chosen code into the calling screen followed by an Enter keystroke.
//
// A search is opened from a box of a calling screen (the box where F2 was
// pressed); the box and its screen are taken when the search is created,
// so that the search can hand its choice back even when other windows were
// activated meanwhile. The window is modal to its caller and shown with
// open(): showing returns at once (tests drive it without blocking).
#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace kpx {

class FlexGrid;

// The screen a box belongs to: its nearest ancestor whose name starts with
// "frm" (a screen of the programs), else the box's window.
QWidget* CallingScreen(QWidget* box);

// A LIKE condition on a column with a typed pattern, as the suite's servers
// match it: `opener` + column + " LIKE '" + pattern + "' ", the pattern
// quoted (apostrophes doubled, so it never leaves its quotes). The servers
// ignore a value's trailing blanks, so "AB" finds the code stored as
// "AB      ", and know no escape character in a pattern; on SQLite and
// PostgreSQL the column is compared without its trailing blanks and
// PostgreSQL is told that "\" is no escape.
QString LikeCondition(const QString& opener, const QString& column, const QString& pattern);

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    SearchDialog(const QString& formName, QWidget* callerBox);

    FlexGrid* grdconsulta = nullptr;
    QPushButton* cmdConsultar = nullptr;  // "&Processar"
    QPushButton* cmdFim = nullptr;        // "&Cancelar"
    QLabel* lblComentario = nullptr;      // "lblComentário": the hint line

    QWidget* callerBox() const { return caller_; }
    QWidget* callingScreen() const { return screen_; }

protected:
    // The window's layout: the frames side by side with the buttons at
    // their right, then the grid (hidden until a search) and the hint line.
    void arrange(const QList<QWidget*>& frames, const QSize& size);
    // Enter in a box of the chain moves the focus to the next one (the last
    // one hands it to "Processar"); the Enter is consumed.
    void chainEnter(const QList<QWidget*>& chain);
    // The tab order of the window's controls; the first takes the focus
    // when the window opens.
    void tabOrder(const QList<QWidget*>& order);
    // The heading sorts' shared direction: true (ascending) first, then
    // alternating at every call, whatever the column.
    bool nextAscending();
    // After a fill: one fixed row (and the given fixed columns), current
    // cell row 1 column 0, grid enabled, shown and focused.
    void showFilledGrid(int fixedCols);
    // Writes the value into `target` as typing would leave it, closes the
    // search, gives the focus back to the calling box and sends it Enter.
    // A null target writes nothing (the Enter is still sent).
    void handBack(QWidget* target, const QString& value);

    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QPointer<QWidget> caller_;
    QPointer<QWidget> screen_;
    QList<QWidget*> chain_;
    QPointer<QWidget> firstFocus_;
    bool ascending_ = true;
    bool rescaled_ = false;
};

} // namespace kpx
