/*
 * Builds the e-mail query form, runs its search, and lists, opens and prints the messages found.
 * The constructor hands its boxes to the QueryScreen base, whose hooks the other methods override.
 * checkSelection() has to run before fillResult(), because it loads userAddress_, which goes into
 * the query together with filters(). fillResult() writes each record twice: trimmed for reading in
 * columns 0 to 9, and as lookup and sort keys in columns 10 to 22. drillDown() reads those keys
 * and the print methods read the shown cells, so a change of column numbers touches all of them.
 */
#include "message_query_screen.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "database.h"
#include "dialect.h"
#include "documents.h"
#include "email_store.h"
#include "errors.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "lookups.h"
#include "maskedit.h"
#include "memo_viewer.h"
#include "msgbox.h"
#include "session.h"
#include "text.h"

namespace kpx {

namespace {
// Ten shown columns plus the thirteen entries of the hidden list in fillResult(): 10 + 13 = 23. A
// new hidden value needs this count raised too.
constexpr int kCols = 23;
// Fourteen zeros, the length of ddMMyyyyHHmmss. Column 22 holds this when a message has no valid
// date or is not marked "EFE".
const QString kNoDate = QStringLiteral("00000000000000");

// A free function, because its result feeds the base constructor, which runs before this object's
// own members exist.
QueryScreen::Setup querySetup() {
    return {.formName = QStringLiteral("frmConEMLGer"),
            .title = QStringLiteral("Consulta e-mails Enviados/Recebidos"),
            .menuName = QStringLiteral("mnuConEMLGer"),
            .totalsGrid = false,
            .exportButton = false,
            .headingRows = 1,
            .noMovement = {.text = QString(), .col = 0},
            .headerLines = 10,
            .fixedCols = 0,
            .validateBeforePrint = true};
}

// "DD/MM/YYYY HH:MM" of a date box's digits and an hour box's ("0000" when empty).
QString shownDateHour(const QString& date, const QString& hour) {
    const QString h = hour.isEmpty() ? QStringLiteral("0000") : hour;
    // Works on bare digits: "05032024" with "0930" gives "05/03/2024 09:30". The positions are
    // fixed, so the hour needs its leading zero, which hourCheck() writes back to the box.
    return date.left(2) + QLatin1Char('/') + date.mid(2, 2) + QLatin1Char('/') + date.mid(4, 4) + QLatin1Char(' ') +
           h.left(2) + QLatin1Char(':') + h.mid(2, 2);
}
} // namespace

MessageQueryScreen::MessageQueryScreen(QWidget* parent) : QueryScreen(querySetup(), parent) {
    // The caption shows the whole company name.
    setWindowTitle(QStringLiteral("Consulta e-mails Enviados/Recebidos - ") + TrimTrailingBlanks(Session.UserMatricula) +
                   QStringLiteral(" (") + TrimTrailingBlanks(Session.CompanyName) + QStringLiteral(") - ") +
                   GetServerDate().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    DateRangeSpec dates;
    dates.caption = QStringLiteral("Registro");
    dates.mayBeBlank = true;
    dates.guardWhileRunning = true;
    dates.initialName = QStringLiteral("txtInicial");
    dates.finalName = QStringLiteral("txtFinal");
    dates.initialHint = [] { return u8("Informe a data inicial. F2 - Consulta Calendário."); };
    dates.finalHint = [] { return u8("Informe a data final. F2 - Consulta Calendário."); };
    DateRange& d = addDateRange(dates);
    txtInicial = d.initial;
    txtFinal = d.final;

    TextBoxSpec hour;
    hour.name = QStringLiteral("txtHoraInicio");
    hour.caption = QStringLiteral("Hora");
    hour.mask = QStringLiteral("##:##");
    hour.hint = u8("Informe a hora inicial se desejado.");
    hour.check = [this] { return hourCheck(true); };
    // The cast relies on addTextBox() building a MaskEdit for a spec that carries a mask.
    txtHoraInicio = static_cast<MaskEdit*>(addTextBox(hour));
    // The same spec serves both hour boxes. Whatever is not set again, such as the mask, carries
    // over from the start hour, so the check has to be replaced or the end box would validate the
    // start hour.
    hour.name = QStringLiteral("txtHoraFinal");
    hour.caption = QString();
    hour.hint = u8("Informe a hora final se desejado.");
    hour.check = [this] { return hourCheck(false); };
    txtHoraFinal = static_cast<MaskEdit*>(addTextBox(hour));

    CheckBoxSpec box;
    box.name = QStringLiteral("chkConcluido0");
    box.caption = QStringLiteral("Enviadas ");
    box.checkedByDefault = true;
    box.hint = QStringLiteral("Selecione o status de email");
    box.onChange = [this](bool) { statusClicked(); };
    chkEnviadas = addCheckBox(box, false);
    // Default state, hint and onChange carry over from the first box, so both boxes start checked
    // and both report to statusClicked().
    box.name = QStringLiteral("chkConcluido1");
    box.caption = QStringLiteral("Recebidas ");
    chkRecebidas = addCheckBox(box, false);

    // The captions and hints arrive as plain char pointers, and some hold accented letters, hence
    // the fromUtf8() conversions. The width limits the number of characters typed, not the size on
    // screen.
    auto text = [this](const char* name, const char* caption, int width, const char* hintText) {
        TextBoxSpec t;
        t.name = QString::fromUtf8(name);
        t.caption = QString::fromUtf8(caption);
        t.maxLength = width;
        t.hint = QString::fromUtf8(hintText);
        t.guardWhileRunning = true;
        return addTextBox(t);
    };
    txtAssunto = text("txtAssunto", "Assunto", 55,
                      "Informe o texto do assunto a consultar, informar % para determinar a seleção.");
    txtMensagem = text("txtMensagem", "Mensagem", 250,
                       "Informe o texto da mensagem a consultar, informar % para determinar a seleção.");
    txtDe = text("txtDe", "De", 55, "Informe o e-mail de envio, informar % para determinar a seleção.");
    txtPara = text("txtPara", "Para/Cc/Cco", 55,
                   "Informe o e-mail para envio (Para/Cc/Cco), informar % para determinar a seleção.");
    setGridHint(u8("Consultando conforme parâmetros solicitados. Selecione a coluna para ordenação, o anexo para "
                   "consulta ou outros campos para o corpo da mensagem. F2-Copia seleção"));
    finishLayout();
    cmdConsultar()->setProperty("kpxHint", u8("Iniciar a consulta com os parâmetros informados"));
    // The date sorts on its hidden copy (column 10); the rest as
    // case-sensitive text; ascending first.
    sort_ = new HeadingSort(grid(), this);
    sort_->addRule({0, 2, 0, HeadingSort::Text});
    // Column 3 plus the offset 7 is column 10, the yyyyMMddHHmm copy. Its numeric order is the
    // order in time, while the shown dd/MM/yyyy text would sort by day first.
    sort_->addRule({3, 3, 7, HeadingSort::Number});
    sort_->addRule({4, 9, 0, HeadingSort::Text});
}

// ---------------------------------------------------------------------------
bool MessageQueryScreen::hourCheck(bool start) {
    // Validates one hour box and rewrites it as four digits. It returns false after a warning, and
    // the matching error flag lets eventFilter() tell a refused hour from a check that passed.
    MaskEdit* box = start ? txtHoraInicio : txtHoraFinal;
    bool& error = start ? hourStartError_ : hourEndError_;
    error = false;
    auto fail = [&](const QString& msg) {
        MsgBox::exclamation(msg);
        error = true;
        return false;
    };
    QString h = box->value().trimmed();
    // An empty hour is valid. The flag was cleared above, so emptying the box also lifts an
    // earlier refusal.
    if (h.isEmpty()) return true;
    // An hour only refines a date: filters() passes it on only along with its date, so an hour on
    // its own is refused here.
    const bool dateGiven = !(start ? txtInicial : txtFinal)->digits().isEmpty();
    if (!dateGiven) return fail(u8("Para informar a hora deverá ser informada a data. Corrija e tente novamente."));
    h.remove(QLatin1Char(' '));
    // Short input is padded on the left: "930" becomes "0930" and "45" becomes "0045", that is 45
    // minutes past midnight.
    if (h.size() < 4) h = h.rightJustified(4, QLatin1Char('0'));
    bool ok = false;
    const int hhmm = h.toInt(&ok);
    // The upper limit alone is not enough: "1260" is below 2400 but fails on its 60 minutes. The
    // accepted range is "0000" to "2359".
    if (!ok || h.size() != 4 || hhmm < 0 || hhmm >= 2400 || h.left(2).toInt() >= 24 || h.mid(2, 2).toInt() >= 60)
        return fail(u8("Hora inválida. Corrija e tente novamente."));
    // The padded form goes back to the box, because filters() and the printed period read the hour
    // from there.
    box->setValue(h);
    if (!start) {
        // The order of the hours matters only when both dates are the same day. Comparing them as
        // text works because both are zero-padded to four digits: "0930" sorts before "1015",
        // whereas an unpadded "930" would sort after it.
        const QString startHour = txtHoraInicio->value().trimmed();
        if (!startHour.isEmpty() && !txtInicial->digits().isEmpty() && txtFinal->value() == txtInicial->value() &&
            h < startHour)
            return fail(u8("Hora inicial maior que hora final. Corrija e tente novamente."));
    }
    return true;
}

// Runs when either message kind is switched. With neither kind chosen it warns and starts no
// query; otherwise it queries at once, provided the print or the query button is enabled.
void MessageQueryScreen::statusClicked() {
    // While the screen is validating, a click must neither raise a second message nor start a
    // query.
    if (validating()) return;
    if (!chkEnviadas->isChecked() && !chkRecebidas->isChecked()) {
        MsgBox::exclamation(u8("Pelo menos um status de email deverá ser escolhido"));
        chkEnviadas->setFocus();
        statusError_ = true;
        return;
    }
    statusError_ = false;
    if (cmdImprimir()->isEnabled() || cmdConsultar()->isEnabled()) consultar();
}

// Decides whether a query may run, and prepares its input. The steps go from cheap to costly:
// clean the texts, check them, check the message kinds, and only then ask the database for the
// user's address.
bool MessageQueryScreen::checkSelection() {
    // Quotes go first, so that CheckSearchText() judges the same text that filters() will hand to
    // the query.
    for (QLineEdit* b : {txtAssunto, txtMensagem, txtDe, txtPara}) {
        QString t = b->text();
        if (t.contains(QLatin1Char('\''))) b->setText(StripQuotes(t));
    }
    // A text no query can search for is the user's to correct: a warning,
    // and the focus back in its box.
    for (QLineEdit* b : {txtAssunto, txtMensagem, txtDe, txtPara}) {
        try {
            CheckSearchText(b->text());
        } catch (const KpxError& e) {
            MsgBox::exclamation(e.description);
            b->setFocus();
            return false;
        }
    }
    // Repeated from statusClicked(), since a query can also be started without touching the check
    // boxes.
    if (!chkEnviadas->isChecked() && !chkRecebidas->isChecked()) {
        MsgBox::exclamation(u8("Pelo menos um status de email deverá ser escolhido"));
        chkEnviadas->setFocus();
        statusError_ = true;
        return false;
    }
    // The user's own address decides what he sent and received; a user
    // without one has no messages.
    Recordset rs = Session.db().openRecordset(QStringLiteral("SELECT AMATR_EMAIL FROM GRLAMATR WHERE AMATR_MATRICULA = ") +
                                              SqlQuote(PadRight(Session.UserMatricula, 15)) +
                                              QStringLiteral(" ORDER BY AMATR_MATRICULA "));
    // Kept as stored, with any padding, for fillResult() to pass on. Only the test for emptiness
    // trims it, so a column of blanks counts as no address.
    userAddress_ = rs.eof() ? QString() : rs.text(0);
    if (userAddress_.trimmed().isEmpty()) {
        MsgBox::exclamation(u8("Não existe e-mail cadastrado para o usuário"));
        return false;
    }
    return true;
}

// Reads the boxes at the moment of the call. A date left empty drops its hour as well, so the
// query gets no hour without a day to apply it to.
email::MessageFilters MessageQueryScreen::filters() const {
    email::MessageFilters f;
    f.sent = chkEnviadas->isChecked();
    f.received = chkRecebidas->isChecked();
    if (!txtInicial->digits().isEmpty()) {
        f.startDate = txtInicial->value();
        f.startHour = txtHoraInicio->value().trimmed();
    }
    if (!txtFinal->digits().isEmpty()) {
        f.endDate = txtFinal->value();
        f.endHour = txtHoraFinal->value().trimmed();
    }
    // As typed: the server upper-cases both sides of each comparison.
    f.subject = txtAssunto->text();
    f.body = txtMensagem->text();
    f.sender = txtDe->text();
    f.recipient = txtPara->text();
    return f;
}

// ---------------------------------------------------------------------------
void MessageQueryScreen::fillResult() {
    FlexGrid* g = grid();
    g->setRow(0);
    g->setRowSel(0);
    resetGrid(g, kCols);
    // The chosen kinds select one of three headings. Columns 1 and 6 change meaning with them: for
    // sent messages they hold the recipient and the blind copy, for received ones the sender and
    // the recipient.
    const bool sent = chkEnviadas->isChecked(), received = chkRecebidas->isChecked();
    g->setFormatString(sent && received
                           ? u8("<|<De/Para|<Assunto|^Enviado/Recebido em|<Documento|<Número|<Copia Oculta/Para|<Copia|<Anexo|<Anexo")
                       : received ? u8("<|<De|<Assunto|^Recebido em|<Documento|<Número|<Para|<Copia|<Anexo|<Anexo")
                                  : u8("<|<Para|<Assunto|^Enviado em|<Documento|<Número|<Copia Oculta|<Copia|<Anexo|<Anexo"));
    // The format string names only ten columns. The full count has to be set before the loop below
    // can give columns 10 to 22 a width of 0, which keeps them out of sight but readable.
    g->setCols(kCols);
    for (int c = 10; c < kCols; ++c) g->setColWidth(c, 0);
    Recordset rs = Session.db().openRecordset(email::MessageQuerySql(filters(), userAddress_));
    for (; !rs.eof(); rs.moveNext()) {
        // Field 0 tells which branch of the query produced the record, which decides below how
        // fields 1, 6 and 10 are read.
        const bool isSent = rs.text(0) == QLatin1String("EN");
        const bool effected = rs.text(13) == QLatin1String("EFE");
        // One parsed date feeds three formats. 5 March 2024 at 14:07:09 shows as "05/03/2024
        // 14:07", sorts as "202403051407" and, for a message marked "EFE", is looked up as
        // "05032024140709".
        const QDateTime when = email::StoredDateTime(rs.field(3));
        const int r = appendRow(g);
        cell(g, r, 0, rs.text(0));
        cell(g, r, 1, TrimTrailingBlanks(rs.text(1)));
        cell(g, r, 2, TrimTrailingBlanks(rs.text(2)));
        cell(g, r, 3, when.toString(QStringLiteral("dd/MM/yyyy HH:mm")), Align::Centre);
        cell(g, r, 4, TrimTrailingBlanks(rs.text(4)));
        cell(g, r, 5, TrimTrailingBlanks(rs.text(5)));
        cell(g, r, 6, TrimTrailingBlanks(rs.text(6)));
        cell(g, r, 7, TrimTrailingBlanks(rs.text(7)));
        cell(g, r, 8, StoredDocumentPath(rs.text(8)));
        cell(g, r, 9, StoredDocumentPath(rs.text(9)));
        // The hidden key: every column as stored, wherever its branch put it.
        const QString de = isSent ? rs.text(10) : rs.text(1);
        // For a sent message field 1 is the recipient, field 6 the blind copy and field 10 the
        // sender. For a received one they are the sender, the recipient and the blind copy. This
        // puts each back under a fixed meaning.
        const QString para = isSent ? rs.text(1) : rs.text(6);
        const QString copiaesc = isSent ? rs.text(6) : rs.text(10);
        // The order is a contract with drillDown(): entry i lands in column 10 + i, so the sender
        // (1) is read from column 11, the first attachment (10) from column 20 and the date (12)
        // from column 22. The texts stay untrimmed, because they serve as lookup values and not
        // for display.
        const QStringList hidden{when.toString(QStringLiteral("yyyyMMddHHmm")),
                                 de,
                                 rs.text(11),
                                 rs.text(2),
                                 rs.text(4),
                                 rs.text(5),
                                 para,
                                 rs.text(12),
                                 rs.text(7),
                                 copiaesc,
                                 rs.text(8),
                                 rs.text(9),
                                 effected && when.isValid() ? when.toString(QStringLiteral("ddMMyyyyHHmmss")) : kNoDate};
        for (int i = 0; i < hidden.size(); ++i) g->setTextMatrix(r, 10 + i, hidden[i]);
    }
}

// ---------------------------------------------------------------------------
void MessageQueryScreen::drillDown(int row) {
    // The clicked column decides what opens: an attachment from columns 8 and 9, the message body
    // from elsewhere.
    FlexGrid* g = grid();
    const int col = g->col();
    // Both attachment cells are tested together. If neither has a path, a double-click there falls
    // through to the body; if only the other one has, the empty cell does nothing.
    const bool anyAttachment = !g->textMatrix(row, 8).trimmed().isEmpty() || !g->textMatrix(row, 9).trimmed().isEmpty();
    if ((col == 8 || col == 9) && anyAttachment) {
        if (g->textMatrix(row, col).trimmed().isEmpty()) return;
        // The stored path without the quotes the file dialog put around it.
        QString stored = g->textMatrix(row, col == 8 ? 20 : 21);
        stored.remove(QLatin1Char('"'));
        OpenStoredDocument(stored, u8("Anexo do email se encontra em local inválido, verifique e corrija."));
        return;
    }
    // Columns 11 to 22 in the order of the hidden list in fillResult(). A value shifted by one
    // column would make the body query look for a different message.
    email::MessageKey k;
    k.de = g->textMatrix(row, 11);
    k.denome = g->textMatrix(row, 12);
    k.assunto = g->textMatrix(row, 13);
    k.documento = g->textMatrix(row, 14);
    k.numero = g->textMatrix(row, 15);
    k.para = g->textMatrix(row, 16);
    k.paranome = g->textMatrix(row, 17);
    k.copia = g->textMatrix(row, 18);
    k.copiaesc = g->textMatrix(row, 19);
    k.anexo1 = g->textMatrix(row, 20);
    k.anexo2 = g->textMatrix(row, 21);
    k.dataefe = g->textMatrix(row, 22);
    ShowMemoViewer({QStringLiteral("Consulte o corpo da mensagem"), email::MessageBodySql(k)}, this);
}

// ---------------------------------------------------------------------------
QString MessageQueryScreen::printTitle() const {
    const bool sent = chkEnviadas->isChecked(), received = chkRecebidas->isChecked();
    if (sent && received) return QStringLiteral("E-MAILS ENVIADOS E RECEBIDOS");
    return received ? QStringLiteral("E-MAILS RECEBIDOS") : QStringLiteral("E-MAILS ENVIADOS");
}

void MessageQueryScreen::printFilters(Report& r) {
    // Only the boxes with a date count. The texts built below for an empty date hold just
    // separators and an hour, and the branches leave them out.
    const bool from = !txtInicial->digits().isEmpty(), to = !txtFinal->digits().isEmpty();
    const QString start = shownDateHour(txtInicial->value(), txtHoraInicio->value().trimmed());
    const QString end = shownDateHour(txtFinal->value(), txtHoraFinal->value().trimmed());
    QString period;
    if (from && to) period = QStringLiteral("REGISTRO DE: ") + start + u8(" ATÉ ") + end;
    else if (from) period = QStringLiteral("REGISTRO A PARTIR DE: ") + start;
    else if (to) period = u8("REGISTRO ATÉ: ") + end;
    else period = QStringLiteral("TODOS OS REGISTRO");
    // Names the text filters in use, not their contents. With sender and subject filled in, the
    // line ends in " DE  ASSUNTO ".
    QString by;
    if (!txtDe->text().trimmed().isEmpty()) by += QStringLiteral(" DE ");
    if (!txtPara->text().trimmed().isEmpty()) by += QStringLiteral(" PARA ");
    if (!txtAssunto->text().trimmed().isEmpty()) by += QStringLiteral(" ASSUNTO ");
    if (!txtMensagem->text().trimmed().isEmpty()) by += QStringLiteral(" MENSAGEM ");
    if (by.isEmpty()) by = QStringLiteral(" ");
    r.lineAt({{1, period}, {78, QStringLiteral("SELECIONADO POR") + by}});
}

void MessageQueryScreen::printHeadings(Report& r) {
    // The same three cases as the grid headings, so the printed captions fit what columns 1, 3 and
    // 6 hold.
    const bool sent = chkEnviadas->isChecked(), received = chkRecebidas->isChecked();
    QString a1, a2, b1, b2;
    if (sent && received) {
        a1 = QStringLiteral("DE/PARA"), b1 = QStringLiteral("COPIA OCULTA/PARA"), b2 = QStringLiteral("RECEBIDO/ENVIADO");
    } else if (received) {
        a1 = QStringLiteral("DE"), b1 = QStringLiteral("PARA"), b2 = QStringLiteral("RECEBIDO");
    } else {
        a1 = QStringLiteral("PARA"), b1 = QStringLiteral("COPIA OCULTA"), b2 = QStringLiteral("ENVIADO");
    }
    a2 = QStringLiteral("ASSUNTO");
    // Positions 4, 75, 12 and 138 are those that rowLines() uses for the values; move them
    // together.
    r.line(PadRight(Compose({{4, a1}, {75, a2}}), Report::kWidth));
    r.line(PadRight(Compose({{12, b1}, {138, b2}}), Report::kWidth));
}

// Lays out one message as a variable number of lines, which printBody() passes on as one block.
// Parts without content take no line, apart from the first two.
QStringList MessageQueryScreen::rowLines(int row) const {
    const FlexGrid* g = grid();
    auto c = [&](int col) { return g->textMatrix(row, col); };
    QStringList lines;
    const QString who = c(1);
    // The fixed widths keep neighbours apart: 70 characters from position 4 end at 73, just before
    // the subject at 75.
    lines << Compose({{1, PadRight(c(0), 2)}, {4, PadRight(who, 70)}, {75, PadRight(c(2), 80)}});
    // Long address lists wrap in pieces of 70. With 150 characters the first line takes 70, and
    // the loop adds pieces of 70 and 10.
    for (int at = 70; at < who.size(); at += 70) lines << Compose({{4, who.mid(at, 70)}});
    const QString six = c(6);
    // 125 characters from position 12 end at 136, ahead of the date at 138. One continuation line
    // follows when needed, so up to 250 characters are printed; the copy below follows the same
    // rule.
    lines << Compose({{12, PadRight(six, 125)}, {138, c(3)}});
    if (six.size() > 125) lines << Compose({{12, six.mid(125, 125)}});
    const QString copy = c(7);
    if (!copy.trimmed().isEmpty()) {
        lines << Compose({{1, QStringLiteral("    COPIA  ")}, {12, PadRight(copy, 125)}});
        if (copy.size() > 125) lines << Compose({{12, copy.mid(125, 125)}});
    }
    if (!c(4).trimmed().isEmpty() || !c(5).trimmed().isEmpty())
        lines << Compose({{12, QStringLiteral("DOCUMENTO: ") + c(4) + u8(" NÚMERO: ") + c(5)}});
    for (int col : {8, 9})
        if (!c(col).trimmed().isEmpty()) lines << Compose({{1, QStringLiteral("    ANEXO  ")}, {12, c(col).left(144)}});
    // The empty last line separates this message from the next one.
    lines << QString();
    return lines;
}

void MessageQueryScreen::printBody(Report& r) {
    const FlexGrid* g = grid();
    // Row 0 holds the headings.
    for (int row = 1; row < g->rows(); ++row) {
        // A query without results leaves one empty row in the grid, which must not print as a
        // message. The inner loop stops at the first cell with content.
        bool blank = true;
        for (int col = 0; col <= 7 && blank; ++col) blank = g->textMatrix(row, col).trimmed().isEmpty();
        if (blank) continue;
        // A message starts on the page only when more than 7 lines remain
        // and all of its lines fit.
        r.block(rowLines(row), 7);
    }
}

// ---------------------------------------------------------------------------
bool MessageQueryScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter acts like a mouse click, so it toggles the box and sets off the change
            // handler. Returning true keeps the key from the base class.
            if (o == chkEnviadas || o == chkRecebidas) {
                static_cast<QCheckBox*>(o)->click();
                return true;
            }
            // Focus moves on only if the hour is valid and no validation is under way. After a
            // refusal it returns to the box, and in the remaining case it stays where it is.
            if (o == txtHoraFinal) {
                // The end hour leads to the message kinds.
                if (hourCheck(false) && !validating()) chkEnviadas->setFocus();
                else if (hourEndError_) txtHoraFinal->setFocus();
                return true;
            }
        }
    } else if (e->type() == QEvent::FocusOut) {
        // Removes quotes as soon as a text box is left, so the user sees the text that will be
        // searched. The event still goes on to the base class.
        for (QLineEdit* b : {txtAssunto, txtMensagem, txtDe, txtPara})
            if (o == b && b->text().contains(QLatin1Char('\''))) {
                QString t = b->text();
                b->setText(StripQuotes(t));
            }
    }
    return QueryScreen::eventFilter(o, e);
}

} // namespace kpx
