#pragma once
// "Consulta e-mails Enviados/Recebidos" (frmConEMLGer): the messages of the
// e-mail queue that the user sent or received, pending or already sent by
// the outside sender, newest first, filtered by registration date and
// hour, subject, body, sender and recipient. A double-click opens the body
// in the memo viewer, or the attachment of an "Anexo" cell; "&Imprimir"
// prints the list.
//
// It departs from the query-screen pattern: no totals grid, no export and
// no help key; no existence query (an empty result is one empty row, with
// no message); two hour boxes; "Enviadas " and "Recebidas " query at once
// whenever a query may run. The grid has 23 columns: 0 to 9 shown, 10 to
// 22 hidden (the date as YYYYMMDDHHMM for its sort, and the stored columns
// the body lookup keys on).
#include "message_query.h"
#include "query_screen.h"

class QCheckBox;
class QLineEdit;

namespace kpx {

class HeadingSort;
class MaskEdit;

class MessageQueryScreen : public QueryScreen {
    Q_OBJECT
public:
    explicit MessageQueryScreen(QWidget* parent = nullptr);

    MaskEdit* txtInicial = nullptr;
    MaskEdit* txtFinal = nullptr;
    MaskEdit* txtHoraInicio = nullptr;
    MaskEdit* txtHoraFinal = nullptr;
    QCheckBox* chkEnviadas = nullptr;   // chkConcluido(0)
    QCheckBox* chkRecebidas = nullptr;  // chkConcluido(1)
    QLineEdit* txtAssunto = nullptr;
    QLineEdit* txtMensagem = nullptr;
    QLineEdit* txtDe = nullptr;
    QLineEdit* txtPara = nullptr;

    HeadingSort* sorter() const { return sort_; }
    // The filters as the last check left them.
    email::MessageFilters filters() const;
    // The lines one listed row prints (tests read them too).
    QStringList rowLines(int row) const;

protected:
    int listKeys() override { return 1; }
    void fillResult() override;
    bool checkSelection() override;
    QString printTitle() const override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;
    void printBody(Report& r) override;
    void drillDown(int row) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool hourCheck(bool start);
    void statusClicked();
    QString userAddress_;
    HeadingSort* sort_ = nullptr;
    bool hourStartError_ = false;
    bool hourEndError_ = false;
    bool statusError_ = false;
};

} // namespace kpx
