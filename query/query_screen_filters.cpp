// QueryScreen: declaring the filters. Each box or range goes on the next row
// of the filter grid and into the Enter chain, in the order declared; option
// groups, check boxes and the status boxes stand side by side in the frame
// row under the grid.
#include "query_screen_impl.h"

namespace kpx {

namespace {
// The next row of the filter grid: the caption in column 0, the box in column 1.
QLabel* addFilterRow(QGridLayout* filters, QWidget* screen, const QString& caption, QWidget* box) {
    auto* label = new QLabel(caption, screen);
    // The row is read once, before anything is added: placing the label in row r raises
    // rowCount(), so a second call would put the box one row lower.
    const int r = filters->rowCount();
    filters->addWidget(label, r, 0);
    filters->addWidget(box, r, 1);
    return label;
}
} // namespace

// The range lives on the heap and dateRanges_ owns it through a unique_ptr, so the returned
// reference and dates_ stay valid when further ranges are added.
DateRange& QueryScreen::addDateRange(const DateRangeSpec& spec) {
    auto d = std::make_unique<DateRange>();
    d->spec = spec;
    // spec.months decides the mask here and, later, whether focus-out expands the year and whether
    // F2 offers a month list or the calendar.
    const QString mask = spec.months ? QStringLiteral("##/####") : QStringLiteral("##/##/####");
    d->initial = new MaskEdit(mask, this);
    d->final = new MaskEdit(mask, this);
    d->initial->setObjectName(spec.initialName);
    d->final->setObjectName(spec.finalName);
    SizeToChars(d->initial, int(mask.size()));
    SizeToChars(d->final, int(mask.size()));
    d->label = new QLabel(spec.caption, this);
    // The first range's label is "lblData"; the second is added when the size is 1 and so becomes
    // "lblData2".
    d->label->setObjectName(dateRanges_.empty() ? QStringLiteral("lblData")
                                                : QStringLiteral("lblData%1").arg(dateRanges_.size() + 1));
    const int r = filters_->rowCount();
    filters_->addWidget(d->label, r, 0);
    filters_->addWidget(d->initial, r, 1);
    filters_->addWidget(new QLabel(spec.untilCaption, this), r, 2);
    filters_->addWidget(d->final, r, 3);
    installControl(d->initial, QString());
    installControl(d->final, QString());
    // eventFilter reads this property at focus-in and refuses the focus while consultar_ is
    // disabled.
    d->initial->setProperty("kpxGuard", spec.guardWhileRunning);
    d->final->setProperty("kpxGuard", spec.guardWhileRunning);
    chain_.push_back(d->initial);
    chain_.push_back(d->final);
    dateRanges_.push_back(std::move(d));
    // dates_ stays on the first range declared. focusNext and consultar() send the user back to
    // its initial box, and addOrderDateOptions renames its label.
    if (!dates_) dates_ = dateRanges_.front().get();
    return *dateRanges_.back();
}

// Null means that the widget is not a date or month range box; eventFilter, enter and f2 use the
// result both as that test and as the range to work on.
DateRange* QueryScreen::rangeOf(const QWidget* box) const {
    for (const auto& d : dateRanges_)
        if (box == d->initial || box == d->final) return d.get();
    return nullptr;
}

// As with date ranges, the heap object keeps its address when codeRanges_ grows. addPartnerRange
// depends on this, since it keeps pointers to both ranges it adds.
CodeRange& QueryScreen::addCodeRange(const CodeRangeSpec& spec) {
    auto range = std::make_unique<CodeRange>();
    range->spec = spec;
    range->initial = new QLineEdit(spec.initialDefault, this);
    range->final = new QLineEdit(spec.finalDefault, this);
    range->initial->setObjectName(QStringLiteral("txt") + spec.stem + QStringLiteral("Inicial"));
    range->final->setObjectName(QStringLiteral("txt") + spec.stem + QStringLiteral("Final"));
    // With a width of 0 the boxes keep their default size and length limit.
    if (spec.width > 0) {
        range->initial->setMaxLength(spec.width);
        range->final->setMaxLength(spec.width);
        SizeToChars(range->initial, spec.width);
        SizeToChars(range->final, spec.width);
    }
    const int r = filters_->rowCount();
    range->label = new QLabel(spec.caption, this);
    filters_->addWidget(range->label, r, 0);
    filters_->addWidget(range->initial, r, 1);
    filters_->addWidget(new QLabel(u8("até"), this), r, 2);
    filters_->addWidget(range->final, r, 3);
    installControl(range->initial, spec.initialHint);
    installControl(range->final, spec.finalHint);
    range->initial->setProperty("kpxGuard", spec.guardWhileRunning);
    range->final->setProperty("kpxGuard", spec.guardWhileRunning);
    // Enter goes from the initial box to the final one; addPartnerRange may change this order
    // afterwards.
    chain_.push_back(range->initial);
    chain_.push_back(range->final);
    codeRanges_.push_back(std::move(range));
    return *codeRanges_.back();
}

// One index i ties everything together: the caption, the button's id in the group, its kpxOption
// property and its place in g->buttons. optionClicked relies on that place, so buttons must be
// appended in caption order.
OptionGroup& QueryScreen::addOptions(const OptionSpec& spec) {
    auto g = std::make_unique<OptionGroup>();
    g->spec = spec;
    g->frame = new QGroupBox(spec.frame, this);
    g->frame->setObjectName(spec.name + QStringLiteral("Frame"));
    // Long lists of options stand in columns of at most four.
    auto* box = new QGridLayout(g->frame);
    const int n = int(spec.captions.size());
    // Five captions give (5 + 3) / 4 = 2 columns and (5 + 1) / 2 = 3 per column, so they stand 3
    // and 2. The lower bound of 1 keeps both divisors from being zero when there are no captions.
    const int columns = std::max(1, (n + 3) / 4);
    const int perColumn = std::max(1, (n + columns - 1) / columns);
    auto* group = new QButtonGroup(g->frame);
    // g is moved into options_ below, so the click handlers capture the object's address, which
    // the move does not change.
    OptionGroup* gp = g.get();
    for (int i = 0; i < n; ++i) {
        auto* b = new QRadioButton(spec.captions[i], g->frame);
        b->setObjectName(spec.name + QLatin1Char('_') + QString::number(i));
        b->setProperty("kpxOption", i);
        group->addButton(b, i);
        // Filled column by column: with 3 per column, button 3 goes to row 0 of column 1.
        box->addWidget(b, i % perColumn, i / perColumn);
        // value(i) yields an empty hint when there are fewer hints than captions.
        installControl(b, spec.hints.value(i), !spec.hints.isEmpty());
        // clicked comes from the user and not from setChecked, so setting an option in code does
        // not reach optionClicked this way.
        connect(b, &QRadioButton::clicked, this, [this, gp, i] { optionClicked(*gp, i); });
        g->buttons.push_back(b);
    }
    frames_->addWidget(g->frame);
    // The default can be set only now, when every button is in the list.
    g->set(spec.defaultIndex);
    options_.push_back(std::move(g));
    return *options_.back();
}

// Shared by the year, month and currency boxes. The caller creates the box and keeps it in its own
// struct; this gives it a name, a size, a grid row and its place in the Enter chain.
QLabel* QueryScreen::addBoxRow(QLineEdit* box, const QString& name, int chars, const QString& caption,
                               const QString& hint) {
    box->setObjectName(name);
    SizeToChars(box, chars);
    QLabel* label = addFilterRow(filters_, this, caption, box);
    installControl(box, hint);
    chain_.push_back(box);
    return label;
}

YearBox& QueryScreen::addYearBox(const YearBoxSpec& spec) {
    auto y = std::make_unique<YearBox>();
    y->spec = spec;
    y->box = new MaskEdit(QStringLiteral("####"), this);
    y->label = addBoxRow(y->box, spec.name, 4, spec.caption, spec.hint);
    years_.push_back(std::move(y));
    return *years_.back();
}

MonthBox& QueryScreen::addMonthBox(const MonthBoxSpec& spec) {
    auto m = std::make_unique<MonthBox>();
    m->spec = spec;
    m->box = new MaskEdit(QStringLiteral("##/####"), this);
    // 7 is the length of the ##/#### mask, separator included.
    m->label = addBoxRow(m->box, spec.name, 7, spec.caption, spec.hint);
    months_.push_back(std::move(m));
    return *months_.back();
}

// Builds two ordinary code ranges from one spec, kinds and codes, and ties them together through
// keyPrefix.
PartnerRange QueryScreen::addPartnerRange(const PartnerRangeSpec& spec) {
    CodeRangeSpec kinds;
    kinds.stem = QStringLiteral("TipoEmpresa");
    kinds.caption = spec.kindCaption;
    kinds.initialDefault = spec.kindInitial;
    kinds.finalDefault = spec.kindFinal;
    kinds.width = 1;
    kinds.initialHint = spec.kindInitialHint;
    kinds.finalHint = spec.kindFinalHint;
    kinds.rangeMessage = spec.kindMessage;
    kinds.focusFinalOnError = spec.focusFinalOnError;
    kinds.guardWhileRunning = spec.guardWhileRunning;
    // With searchOnKinds off the kind boxes get PickList, which makes f2 pass over the partner
    // search for them.
    kinds.search = spec.searchOnKinds ? spec.search : F2Search::PickList;
    // Starting from a copy carries over focusFinalOnError and guardWhileRunning; a field set on
    // kinds above and not overwritten below applies to the codes too.
    CodeRangeSpec codes = kinds;
    codes.stem = u8("CódigoEmpresa");
    codes.caption = spec.codeCaption;
    codes.initialDefault = spec.codeInitial;
    codes.finalDefault = spec.codeFinal;
    codes.width = 5;
    codes.initialHint = spec.codeInitialHint;
    codes.finalHint = spec.codeFinalHint;
    codes.rangeMessage = spec.codeMessage;
    codes.zeroFill = true;
    codes.search = spec.search;
    codes.pickTitle = spec.codePickTitle;
    codes.pickSql = spec.codePickSql;
    PartnerRange pr;
    // The kinds must be added first, because the codes need the address of the stored range as
    // their prefix.
    pr.kinds = &addCodeRange(kinds);
    codes.keyPrefix = pr.kinds;  // a bound is the kind followed by the code
    pr.codes = &addCodeRange(codes);
    if (!spec.kindsFirst) {
        // initial kind, initial code, final kind, final code
        auto at = std::find(chain_.begin(), chain_.end(), pr.kinds->final);
        // The chain ends in kind initial, kind final, code initial, code final; swapping the
        // middle two gives the order above. The element after at exists because the code boxes
        // were just appended. Only the Enter order changes, not the places in the grid.
        std::iter_swap(at, at + 1);
    }
    return pr;
}

// The screen has at most one currency box. currency_ is null until this runs, which is why
// eventFilter, enter, f2 and resetDefaults test it first.
CurrencyBox& QueryScreen::addCurrencyBox(const CurrencyBoxSpec& spec) {
    currency_ = std::make_unique<CurrencyBox>();
    currency_->spec = spec;
    currency_->box = new QLineEdit(this);
    currency_->box->setMaxLength(5);
    currency_->box->setProperty("kpxGuard", spec.guardWhileRunning);
    currency_->label = addBoxRow(currency_->box, spec.name, 5, spec.caption, spec.hint);
    return *currency_;
}

QLineEdit* QueryScreen::addTextBox(const TextBoxSpec& spec) {
    // With a mask, maxLength is ignored and the mask limits the input.
    QLineEdit* box = spec.mask.isEmpty() ? new QLineEdit(this) : new MaskEdit(spec.mask, this);
    box->setObjectName(spec.name);
    if (spec.maxLength > 0 && spec.mask.isEmpty()) box->setMaxLength(spec.maxLength);
    // A ##/##/#### mask sizes the box for 10 characters, a plain box with maxLength 30 for 30;
    // with neither the default size stays.
    if (const int chars = spec.mask.isEmpty() ? spec.maxLength : int(spec.mask.size()); chars > 0) SizeToChars(box, chars);
    WriteIntoBox(box, spec.defaultValue);
    const int r = filters_->rowCount();
    filters_->addWidget(new QLabel(spec.caption, this), r, 0);
    // A long text box reaches under the ranges' final boxes.
    filters_->addWidget(box, r, 1, 1, 3);
    installControl(box, spec.hint, spec.colour);
    box->setProperty("kpxGuard", spec.guardWhileRunning);
    chain_.push_back(box);
    // enter finds the box to check in this list, and resetDefaults takes the default value from
    // it.
    textBoxes_.emplace_back(box, spec);
    return box;
}

QCheckBox* QueryScreen::addCheckBox(const CheckBoxSpec& spec, bool requery) {
    auto* c = new QCheckBox(spec.caption, this);
    c->setObjectName(spec.name);
    // The starting state is set without calling onChange; resetDefaults calls it when the fields
    // are cleared.
    c->setChecked(spec.checkedByDefault);
    frames_->addWidget(c);
    installControl(c, spec.hint, false);
    connect(c, &QCheckBox::clicked, this, [this, c] { checkClicked(c); });
    // checkClicked looks the box up here: a listed box still runs its onChange but does not repeat
    // the query.
    if (!requery) plainChecks_.push_back(c);
    checks_.emplace_back(c, spec);
    return c;
}

// These two boxes are not in checks_, so they have their own click handler, and resetDefaults
// ticks both again separately.
StatusBoxes& QueryScreen::addStatusBoxes() {
    status_ = std::make_unique<StatusBoxes>();
    auto* frame = new QGroupBox(QStringLiteral("Status"), this);
    auto* box = new QVBoxLayout(frame);
    status_->open = new QCheckBox(QStringLiteral("Em Aberto"), frame);
    status_->done = new QCheckBox(u8("Concluído"), frame);
    status_->open->setObjectName(QStringLiteral("chkAbertoHist"));
    status_->done->setObjectName(QStringLiteral("chkConcluidoHist"));
    status_->open->setChecked(true);
    status_->done->setChecked(true);
    box->addWidget(status_->open);
    box->addWidget(status_->done);
    frames_->addWidget(frame);
    for (QCheckBox* c : {status_->open, status_->done}) {
        installControl(c, QString(), false);
        connect(c, &QCheckBox::clicked, this, [this] { statusClicked(); });
    }
    return *status_;
}

DateRange& QueryScreen::addOrderDateRange() {
    DateRangeSpec dates;
    dates.caption = QStringLiteral("Cadastro de Ped.");
    // Evaluated when a hint is needed, so the range may be declared before addOrderDateOptions
    // sets orderDate_; until then the registration date hints apply.
    auto forecast = [this] { return orderDate_ && orderDate_->index() == 1; };
    dates.initialHint = [forecast] {
        return forecast() ? u8("Informe a data prevista do pedido inicial. F2 - Consulta calendário.")
                          : u8("Informe a data de cadastro do pedido inicial. F2 - Consulta calendário.");
    };
    dates.finalHint = [forecast] {
        return forecast() ? u8("Informe a data prevista do pedido final. F2 - Consulta calendário.")
                          : u8("Informe a data de cadastro do pedido final. F2 - Consulta calendário.");
    };
    return addDateRange(dates);
}

OptionGroup& QueryScreen::addOrderDateOptions() {
    // optionClicked looks up the focusAfter name among the screen's children; if there is none,
    // the focus goes to consultar_ when it is enabled.
    orderDate_ = &addOptions({.name = QStringLiteral("OptDataPV"),
                              .frame = u8("Data Prev. Vendas"),
                              .captions = {QStringLiteral("Cadastro"), QStringLiteral("Prevista")},
                              .hints = {u8("PV por data de cadastro."), u8("PV por data prevista.")},
                              .focusAfter = QStringLiteral("txtEntregaInicial"),
                              .onChoice = [this](int i) {
                                  // The test allows the options on a screen without a date range.
                                  // With several ranges, only the first one's label changes.
                                  if (dates_)
                                      dates_->label->setText(i == 1 ? QStringLiteral("Data Prevista")
                                                                    : QStringLiteral("Cadastro de Ped."));
                              }});
    return *orderDate_;
}

OptionGroup& QueryScreen::addOrderMeasureOptions() {
    return addOptions({.name = QStringLiteral("optQuantidade"),
                       .frame = QStringLiteral("Valor"),
                       .captions = {QStringLiteral("Total"), QStringLiteral("Faturado"), QStringLiteral("Saldo")},
                       .hints = {u8("PV por Valor Total."), u8("PV por Valor Faturado."), u8("PV por Saldo.")}});
}

OptionGroup& QueryScreen::addOrderValueOptions(int defaultIndex) {
    // Without hints, addOptions passes false as installControl's last argument.
    return addOptions({.name = QStringLiteral("optValor"),
                       .frame = QStringLiteral("Valor"),
                       .captions = {u8("Líquido"), QStringLiteral("Bruto")},
                       .defaultIndex = defaultIndex});
}

} // namespace kpx
