// QueryScreen: the report. "Imprimir" and the screen's own print buttons:
// print dialog, landscape check, and the common page frame (report code,
// company, page, title, date, filter line, headings) around the screen's
// printBody().
#include "query_screen_impl.h"

#include "print_aids.h"

namespace kpx {

// Print buttons start disabled; finishRun enables them after a run with data, and giveBack turns
// them off again.
QPushButton* QueryScreen::addPrintButton(const PrintButtonSpec& spec) {
    auto* b = new QPushButton(spec.caption, this);
    b->setObjectName(spec.name);
    b->setAutoDefault(false);
    b->setEnabled(false);
    // The chart button of the rankings is a picture button.
    if (spec.caption.isEmpty() && spec.name == QLatin1String("cmdGrafPos")) {
        b->setIcon(ChartButtonIcon());
        b->setIconSize(QSize(24, 24));
    }
    installControl(b, spec.hint, false);
    // The handler captures an index and not a reference, because a later push_back may move the
    // stored specs.
    const size_t index = printSpecs_.size();
    printSpecs_.push_back(spec);
    printButtons_.push_back(b);
    // A button without an action of its own prints the common report.
    connect(b, &QPushButton::clicked, this, [this, index] {
        if (printSpecs_[index].action) printSpecs_[index].action();
        else imprimir();
    });
    return b;
}

QString QueryScreen::printDateTime() const {
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// Passed to the Report as a callback by reportFrame, so the page number and time are read afresh
// each time it runs.
void QueryScreen::printFrame(Report& r) {
    r.rule();
    Printer& p = r.printer();
    r.lineAt({{1, ReportCodePrefix(menuCaption()) + Session.CompanyName},
              {139, u8("PÁGINA :")},
              {151, AlignRight(FormatNumber(double(p.Page()), QStringLiteral("#,###")), 5)}});
    r.lineAt({{1, printTitle()}, {133, QStringLiteral("DATA :")}, {140, printDateTime()}});
    r.line();
    if (setup_.filterLine) {
        printFilters(r);
        r.line();
    }
    // Set before the headings are printed; 0 leaves the report's own line count alone.
    if (setup_.linesBeforeHeadings > 0) r.countHeaderLinesAs(setup_.linesBeforeHeadings);
    printHeadings(r);
    r.rule();
}

void QueryScreen::setPrintButtonsEnabled(bool on) {
    for (QPushButton* b : printButtons_) b->setEnabled(on);
}

Report QueryScreen::reportFrame(Printer& p) {
    // The callback captures the screen, so the report must not outlive it.
    Report report(p, [this](Report& r) { printFrame(r); });
    report.fixedHeaderLines = setup_.headerLines;
    return report;
}

// Each early exit before the try block must enable the navigation buttons again, since they are
// disabled first.
void QueryScreen::imprimir() {
    DisableNavButtons(this);
    if (setup_.validateBeforePrint && !checkFilters()) {
        EnableNavButtons(this);
        return;
    }
    Printer& p = SystemPrinter();
    if (!PrintDialog::exec(p, this)) {
        EnableNavButtons(this);
        return;
    }
    yield();
    if (!CheckPrintOrientation(Printer::Landscape)) {
        EnableNavButtons(this);
        return;
    }
    try {
        // The report and the hourglass live inside the try block, so both are already destroyed
        // when an error reaches the handler and Trap runs.
        Report report = reportFrame(p);
        setFocus();
        Hourglass busy;
        yield();
        disableQueryButtons();
        yield();
        printBody(report);
        // printBody may leave bold or italic on, and the printer object is used beyond this
        // report.
        p.FontBold = false;
        p.FontItalic = false;
        EndPrint();
    } catch (const KpxError& e) {
        p.KillDoc();
        if (!Trap(e, TrapKind::Screen)) return;
    }
    enableQueryButtons();
    EnableNavButtons(this);
    fim_->setFocus();
}

} // namespace kpx
