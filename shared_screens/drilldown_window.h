#pragma once
// The window both drill-downs (orders and invoices) are made of: the title
// line, the hidden key, the list, and under it the totals bar ("Totais",
// a count and two values) with "&Voltar" and "&Imprimir". Esc closes it,
// F2 on the list copies it to the clipboard, a click on the heading row
// sorts; the list is filled once per opening, when the window is shown.
#include <QDialog>
#include <functional>
#include <optional>

#include "currency.h"
#include "hourglass.h"
#include "session.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kpx {

class FlexGrid;

class KpxError;

class DrillDownWindow : public QDialog {
    Q_OBJECT
public:
    struct Captions {
        QString formName;
        QString countCaption;                  // "Pedidos", "Notas Fiscais"
        QString firstName, firstCaption;       // object name and caption of the first total
        QString secondName, secondCaption;     // and of the second
    };
    // `lookup`: the window's title and the SELECT of its list.
    DrillDownWindow(const Captions& c, const Lookup& lookup, QWidget* parent);

    FlexGrid* grdconsulta = nullptr;
    QLineEdit* txtTotalApont = nullptr;
    QLabel* lblComentario = nullptr;  // "lblComentário": the title line
    QLabel* PChaveP = nullptr;        // the key (hidden)
    QLabel* firstTotal = nullptr;
    QLabel* secondTotal = nullptr;
    QLabel* secondCaption = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdFim = nullptr;

    // Fills the list; the windows call it once per opening.
    virtual void loadGrid() = 0;
    virtual void print() = 0;

    // "<title> - <user> (<company>) - <server's date and time>".
    QString caption() const;
    const Lookup& lookup() const { return lookup_; }

    // Shows the window sized to the screen and placed on it.
    void setVisible(bool visible) override;

protected:
    virtual void sortOnHeading() = 0;
    // After a fill: a list with rows gets its heading row fixed, the first
    // row current, and the focus.
    void showList();
    // A list with rows narrower than the grid: column 9 (the market) takes
    // the rest of the width.
    void fillMarketColumn();
    // The start of a fill: the hourglass until finishLoad.
    void startLoad();
    // A fill that failed: a full grid keeps the rows it holds (the message,
    // and the list may be printed); any other error is shown. The
    // hourglass is lifted while the box shows.
    void loadFailed(const KpxError& e);
    // The end of a fill: the market column, the list shown, the count and
    // the two totals written, the hourglass lifted.
    void finishLoad(qint64 count, const Currency& first, const Currency& second);
    // The printed list: after the print dialog and the landscape check, 155
    // columns of Courier New 8 centred on the page, the window's header on
    // every page, the two lines of each row, a blank line and the totals.
    void printList(const std::function<QStringList(int row)>& rowLines, const QString& totalLine);
    virtual int printHeader() = 0;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Lookup lookup_;
    std::optional<Hourglass> loading_;
    bool rescaled_ = false;
    bool placed_ = false;
};

} // namespace kpx
