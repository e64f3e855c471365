#include "query_screen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "focus.h"
#include "calendar.h"
#include "help.h"
#include "maskedit.h"
#include "menu_table.h"
#include "msgbox.h"
#include "order_drilldown.h"
#include "pick_list.h"
#include "partner_search.h"
#include "currencies.h"
#include "export_grid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "printer.h"
#include "ranking_chart.h"
#include "rescale.h"
#include "session.h"

namespace kpx {

namespace {
const QString kHintName = QString::fromUtf8("lblComentário");

QString u8(const char* s) { return QString::fromUtf8(s); }

struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

void yield() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// A figure as the grids show them ("1.234", "-12,50", "98,5 %").
bool isFigure(const QString& text) {
    bool digit = false;
    for (QChar ch : text) {
        if (ch.isDigit()) digit = true;
        else if (!QStringLiteral(".,-+% *").contains(ch)) return false;
    }
    return digit;
}

// The labels of the totals rows ("Total Geral", the subtotals) are never
// cut: a label column narrower than its label is widened, and the result
// grid's column that ends where it ends widens with it, so the totals stay
// under their columns.
void fitTotalLabels(FlexGrid* g, FlexGrid* t, const QFont& font) {
    // Measured as the cells are widened when written (bold cells in bold).
    CellWidths plain(font);
    QFont boldFont = font;
    boldFont.setBold(true);
    CellWidths bold(boldFont);
    for (int r = 0; r < t->rows(); ++r) {
        int first = -1;  // the row's first figure
        for (int c = 0; c < t->cols() && first < 0; ++c)
            if (isFigure(t->textMatrix(r, c).trimmed())) first = c;
        for (int c = 0; c < first; ++c) {
            const QString text = t->textMatrix(r, c).trimmed();
            const int have = t->colWidth(c);
            if (text.isEmpty() || have == 0) continue;
            const int need = t->cellFontBoldAt(r, c) ? bold.of(text) : plain.of(text);
            if (need <= have) continue;
            int end = 0;
            for (int k = 0; k <= c; ++k) end += t->colWidth(k);
            int at = 0;
            for (int k = 0; k < g->cols(); ++k) {
                at += g->colWidth(k);
                if (at > end) break;
                if (at == end && g->colWidth(k) > 0) {
                    g->setColWidth(k, g->colWidth(k) + need - have);
                    break;
                }
            }
            t->setColWidth(c, need);
        }
    }
}
} // namespace

// ---------------------------------------------------------------------------
QueryScreen::QueryScreen(const Setup& setup, QWidget* parent) : QWidget(parent), setup_(setup) {
    Hourglass busy;
    setObjectName(setup.formName);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    layout_ = ScrollingBody(this);
    filters_ = new QGridLayout;
    frames_ = new QHBoxLayout;
    layout_->addLayout(filters_);
    layout_->addLayout(frames_);
    setWindowTitle(setup.title + QStringLiteral(" - ") + Session.UserMatricula.trimmed() + QStringLiteral(" (") +
                   Session.CompanyName.trimmed().left(15) + QStringLiteral(") - ") +
                   GetServerDate().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    // F1: the document of the screen's function code (a screen without one
    // takes the help of the window above it).
    const MenuEntry* m = FindMenuEntry(setup.menuName);
    if (m && !m->code.isEmpty()) SetHelpTopics(this, {m->code});
    InstallHelpKey();
}

QueryScreen::~QueryScreen() = default;

QString QueryScreen::user() { return SqlEscape(Session.UserMatricula); }

QString QueryScreen::menuCaption() const {
    const MenuEntry* e = FindMenuEntry(setup_.menuName);
    return e ? e->caption : QString();
}

void QueryScreen::installControl(QWidget* w, const QString& hint, bool colour) {
    w->installEventFilter(this);
    w->setProperty("kpxHint", hint);
    w->setProperty("kpxColour", colour);
}

DateRange& QueryScreen::addDateRange(const DateRangeSpec& spec) {
    auto d = std::make_unique<DateRange>();
    d->spec = spec;
    const QString mask = spec.months ? QStringLiteral("##/####") : QStringLiteral("##/##/####");
    d->initial = new MaskEdit(mask, this);
    d->final = new MaskEdit(mask, this);
    d->initial->setObjectName(spec.initialName);
    d->final->setObjectName(spec.finalName);
    d->label = new QLabel(spec.caption, this);
    d->label->setObjectName(dateRanges_.empty() ? QStringLiteral("lblData")
                                                : QStringLiteral("lblData%1").arg(dateRanges_.size() + 1));
    const int r = filters_->rowCount();
    filters_->addWidget(d->label, r, 0);
    filters_->addWidget(d->initial, r, 1);
    filters_->addWidget(new QLabel(spec.untilCaption, this), r, 2);
    filters_->addWidget(d->final, r, 3);
    installControl(d->initial, QString());
    installControl(d->final, QString());
    d->initial->setProperty("kpxGuard", spec.guardWhileRunning);
    d->final->setProperty("kpxGuard", spec.guardWhileRunning);
    chain_.push_back(d->initial);
    chain_.push_back(d->final);
    dateRanges_.push_back(std::move(d));
    if (!dates_) dates_ = dateRanges_.front().get();
    return *dateRanges_.back();
}

DateRange* QueryScreen::rangeOf(const QWidget* box) const {
    for (const auto& d : dateRanges_)
        if (box == d->initial || box == d->final) return d.get();
    return nullptr;
}

CodeRange& QueryScreen::addCodeRange(const CodeRangeSpec& spec) {
    auto range = std::make_unique<CodeRange>();
    range->spec = spec;
    range->initial = new QLineEdit(spec.initialDefault, this);
    range->final = new QLineEdit(spec.finalDefault, this);
    range->initial->setObjectName(QStringLiteral("txt") + spec.stem + QStringLiteral("Inicial"));
    range->final->setObjectName(QStringLiteral("txt") + spec.stem + QStringLiteral("Final"));
    if (spec.width > 0) {
        range->initial->setMaxLength(spec.width);
        range->final->setMaxLength(spec.width);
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
    chain_.push_back(range->initial);
    chain_.push_back(range->final);
    codeRanges_.push_back(std::move(range));
    return *codeRanges_.back();
}

OptionGroup& QueryScreen::addOptions(const OptionSpec& spec) {
    auto g = std::make_unique<OptionGroup>();
    g->spec = spec;
    g->frame = new QGroupBox(spec.frame, this);
    g->frame->setObjectName(spec.name + QStringLiteral("Frame"));
    auto* box = new QVBoxLayout(g->frame);
    auto* group = new QButtonGroup(g->frame);
    OptionGroup* gp = g.get();
    for (int i = 0; i < spec.captions.size(); ++i) {
        auto* b = new QRadioButton(spec.captions[i], g->frame);
        b->setObjectName(spec.name + QLatin1Char('_') + QString::number(i));
        b->setProperty("kpxOption", i);
        group->addButton(b, i);
        box->addWidget(b);
        installControl(b, spec.hints.value(i), !spec.hints.isEmpty());
        connect(b, &QRadioButton::clicked, this, [this, gp, i] { optionClicked(*gp, i); });
        g->buttons.push_back(b);
    }
    frames_->addWidget(g->frame);
    g->set(spec.defaultIndex);
    options_.push_back(std::move(g));
    return *options_.back();
}

YearBox& QueryScreen::addYearBox(const YearBoxSpec& spec) {
    auto y = std::make_unique<YearBox>();
    y->spec = spec;
    y->box = new MaskEdit(QStringLiteral("####"), this);
    y->box->setObjectName(spec.name);
    y->label = new QLabel(spec.caption, this);
    const int r = filters_->rowCount();
    filters_->addWidget(y->label, r, 0);
    filters_->addWidget(y->box, r, 1);
    installControl(y->box, spec.hint);
    chain_.push_back(y->box);
    years_.push_back(std::move(y));
    return *years_.back();
}

MonthBox& QueryScreen::addMonthBox(const MonthBoxSpec& spec) {
    auto m = std::make_unique<MonthBox>();
    m->spec = spec;
    m->box = new MaskEdit(QStringLiteral("##/####"), this);
    m->box->setObjectName(spec.name);
    m->label = new QLabel(spec.caption, this);
    const int r = filters_->rowCount();
    filters_->addWidget(m->label, r, 0);
    filters_->addWidget(m->box, r, 1);
    installControl(m->box, spec.hint);
    chain_.push_back(m->box);
    months_.push_back(std::move(m));
    return *months_.back();
}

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
    CodeRangeSpec codes = kinds;
    codes.stem = u8("CódigoEmpresa");
    codes.caption = spec.codeCaption;
    codes.initialDefault = spec.codeInitial;
    codes.finalDefault = spec.codeFinal;
    codes.width = 5;
    codes.initialHint = spec.codeInitialHint;
    codes.finalHint = spec.codeFinalHint;
    codes.rangeMessage = spec.codeMessage;
    PartnerRange pr;
    pr.kinds = &addCodeRange(kinds);
    pr.codes = &addCodeRange(codes);
    pr.codes->zeroFill = true;
    pr.kinds->partnerKinds = pr.codes->partnerKinds = spec.searchKinds;
    CodeRange* k = pr.kinds;
    CodeRange* c = pr.codes;
    // A bound is the kind followed by the code.
    c->inOrder = [k, c] { return k->initial->text() + c->initial->text() <= k->final->text() + c->final->text(); };
    if (!spec.kindsFirst) {
        // initial kind, initial code, final kind, final code
        auto at = std::find(chain_.begin(), chain_.end(), k->final);
        std::iter_swap(at, at + 1);
    }
    return pr;
}

CurrencyBox& QueryScreen::addCurrencyBox(const CurrencyBoxSpec& spec) {
    currency_ = std::make_unique<CurrencyBox>();
    currency_->spec = spec;
    currency_->box = new QLineEdit(this);
    currency_->box->setObjectName(spec.name);
    currency_->box->setMaxLength(5);
    currency_->label = new QLabel(spec.caption, this);
    const int r = filters_->rowCount();
    filters_->addWidget(currency_->label, r, 0);
    filters_->addWidget(currency_->box, r, 1);
    installControl(currency_->box, spec.hint);
    currency_->box->setProperty("kpxGuard", spec.guardWhileRunning);
    chain_.push_back(currency_->box);
    return *currency_;
}

QLineEdit* QueryScreen::addTextBox(const TextBoxSpec& spec) {
    QLineEdit* box = spec.mask.isEmpty() ? new QLineEdit(this) : new MaskEdit(spec.mask, this);
    box->setObjectName(spec.name);
    if (spec.maxLength > 0 && spec.mask.isEmpty()) box->setMaxLength(spec.maxLength);
    WriteIntoBox(box, spec.defaultValue);
    const int r = filters_->rowCount();
    filters_->addWidget(new QLabel(spec.caption, this), r, 0);
    filters_->addWidget(box, r, 1);
    installControl(box, spec.hint, spec.colour);
    box->setProperty("kpxGuard", spec.guardWhileRunning);
    chain_.push_back(box);
    textBoxes_.emplace_back(box, spec);
    return box;
}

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
    const size_t index = printSpecs_.size();
    printSpecs_.push_back(spec);
    printButtons_.push_back(b);
    connect(b, &QPushButton::clicked, this, [this, index] {
        if (printSpecs_[index].action) printSpecs_[index].action();
        else imprimir();
    });
    return b;
}

QCheckBox* QueryScreen::addCheckBox(const CheckBoxSpec& spec, bool requery) {
    auto* c = new QCheckBox(spec.caption, this);
    c->setObjectName(spec.name);
    c->setChecked(spec.checkedByDefault);
    frames_->addWidget(c);
    installControl(c, spec.hint, false);
    connect(c, &QCheckBox::clicked, this, [this, c] { checkClicked(c); });
    if (!requery) plainChecks_.push_back(c);
    checks_.emplace_back(c, spec);
    return c;
}

void QueryScreen::checkClicked(QCheckBox* box) {
    for (const auto& [c, spec] : checks_)
        if (c == box && spec.onChange) spec.onChange(c->isChecked());
    const bool requery = std::find(plainChecks_.begin(), plainChecks_.end(), box) == plainChecks_.end();
    if (!requery || validationMode_ == QLatin1String("V")) return;
    if (hasResult()) consultar();
}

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
    orderDate_ = &addOptions({QStringLiteral("OptDataPV"), u8("Data Prev. Vendas"), {QStringLiteral("Cadastro"), QStringLiteral("Prevista")},
                              0, {u8("PV por data de cadastro."), u8("PV por data prevista.")}, QStringLiteral("txtEntregaInicial"),
                              [this](int i) {
                                  if (dates_)
                                      dates_->label->setText(i == 1 ? QStringLiteral("Data Prevista") : QStringLiteral("Cadastro de Ped."));
                              }});
    return *orderDate_;
}

OptionGroup& QueryScreen::addOrderMeasureOptions() {
    return addOptions({QStringLiteral("optQuantidade"), QStringLiteral("Valor"),
                       {QStringLiteral("Total"), QStringLiteral("Faturado"), QStringLiteral("Saldo")}, 0,
                       {u8("PV por Valor Total."), u8("PV por Valor Faturado."), u8("PV por Saldo.")}, {}, {}});
}

void QueryScreen::buildButtons() {
    auto* row = new QHBoxLayout;
    for (QPushButton* b : printButtons_) row->addWidget(b);
    auto make = [&](const char* name, const char* caption, const char* hint) {
        auto* b = new QPushButton(u8(caption), this);
        b->setObjectName(u8(name));
        b->setAutoDefault(false);
        installControl(b, u8(hint), false);
        row->addWidget(b);
        return b;
    };
    consultar_ = make("cmdConsultar", "&Consultar", "Inicia a consulta com os parâmetros solicitados");
    limpar_ = make("cmdLimpar", "&Limpar", "Cancelar a operação em andamento");
    imprimir_ = make("cmdImprimir", "&Imprimir", "");
    geraArq_ = make("cmdGeraArq", "&Gera Arq.", "");
    fim_ = make("cmdFim", "&Fim", "Termina o programa");
    imprimir_->setEnabled(false);
    geraArq_->setEnabled(false);
    imprimir_->setVisible(setup_.printButton);
    geraArq_->setVisible(setup_.exportButton);
    connect(consultar_, &QPushButton::clicked, this, &QueryScreen::consultar);
    connect(limpar_, &QPushButton::clicked, this, &QueryScreen::limpar);
    connect(imprimir_, &QPushButton::clicked, this, &QueryScreen::imprimir);
    connect(geraArq_, &QPushButton::clicked, this, &QueryScreen::geraArquivo);
    connect(fim_, &QPushButton::clicked, this, &QueryScreen::fim);
    layout_->addLayout(row);
}

void QueryScreen::finishLayout() {
    buildButtons();
    grid_ = new FlexGrid(this);
    grid_->setObjectName(QStringLiteral("grdconsulta"));
    grid_->setMinimumHeight(240);
    grid_->setMinimumWidth(900);
    layout_->addWidget(grid_, 1);
    installControl(grid_->view(), gridHint_);
    connect(grid_, &FlexGrid::doubleClicked, this, &QueryScreen::onDoubleClick);
    if (setup_.totalsGrid) {
        totals_ = new FlexGrid(this);
        totals_->setObjectName(QStringLiteral("grdConsultaT"));
        totals_->setFixedHeight(80);
        layout_->addWidget(totals_);
        installControl(totals_->view(), u8("F2-Copia seleção"));
        // The totals stay under their columns: the totals grid follows the
        // result grid's sideways scrolling to the pixel (column widths are
        // the same), not only to the nearest column start.
        auto follow = [this] {
            // The grid may have moved on to a column start meanwhile: take
            // where it stands now, not the value a signal carries.
            const int value = grid_->view()->horizontalScrollBar()->value();
            QScrollBar* bar = totals_->view()->horizontalScrollBar();
            if (bar->value() == value) return;
            if (bar->maximum() < value) bar->setMaximum(value);
            bar->setValue(value);
        };
        connect(grid_->view()->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
        // A relayout of the totals grid (its own, narrower range) must not
        // leave it behind.
        connect(totals_->view()->horizontalScrollBar(), &QScrollBar::rangeChanged, this, follow);
        totals_->hide();
    }
    hint_ = new QLabel(this);
    hint_->setObjectName(kHintName);
    layout_->addWidget(hint_);
    // The result area keeps its room while the grids are hidden, so the
    // window opens at its working size and the filters never get squeezed
    // when a result appears.
    for (FlexGrid* g : {grid_, totals_}) {
        if (!g) continue;
        QSizePolicy sp = g->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        g->setSizePolicy(sp);
    }
    grid_->hide();
}

void QueryScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!rescaled_) {
        rescaled_ = RescaleForm(this);
        if (!chain_.empty()) chain_.front()->setFocus();
    }
}

bool QueryScreen::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::FocusIn) {
        Session.ActiveFormName = objectName();
        Session.ActiveFormCaption = windowTitle();
    }
    return QWidget::event(e);
}

bool QueryScreen::hasResult() const { return imprimir_ && imprimir_->isEnabled(); }

// ---------------------------------------------------------------------------
bool QueryScreen::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    switch (e->type()) {
    case QEvent::FocusIn: {
        if (w->property("kpxGuard").toBool() && !consultar_->isEnabled()) {
            setFocus();
            return false;
        }
        Session.ActiveFormName = objectName();
        Session.ActiveFormCaption = windowTitle();
        QString hint = w->property("kpxHint").toString();
        if (DateRange* d = rangeOf(w)) {
            if (w == d->initial && d->spec.initialHint) hint = d->spec.initialHint();
            if (w == d->final && d->spec.finalHint) hint = d->spec.finalHint();
        }
        // The currency box offers the company's default currency.
        if (currency_ && w == currency_->box && currency_->box->text().trimmed().isEmpty())
            currency_->box->setText(GetDefaultCurrency().trimmed());
        if (w->property("kpxColour").toBool()) FocusOnControl(w, hint);
        else if (hint_) hint_->setText(hint);
        return false;
    }
    case QEvent::FocusOut: {
        if (DateRange* d = rangeOf(w)) {
            auto* box = static_cast<MaskEdit*>(w);
            QString v = box->value();
            if (!d->spec.months) {
                ExpandDateYear(v);
                if (v != box->value()) box->setValue(v);
            }
        }
        if (w->property("kpxColour").toBool()) FocusOffControl(w);
        else if (hint_) hint_->clear();
        return false;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F2) {
            f2(w);
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const QVariant opt = w->property("kpxOption");
            if (opt.isValid()) {
                for (auto& g : options_)
                    for (size_t i = 0; i < g->buttons.size(); ++i)
                        if (g->buttons[i] == w) {
                            g->buttons[i]->setChecked(true);
                            optionClicked(*g, int(i));
                        }
                return true;
            }
            if (std::find(chain_.begin(), chain_.end(), w) != chain_.end()) {
                enter(w);
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

void QueryScreen::focusNext(QWidget* from) {
    auto it = std::find(chain_.begin(), chain_.end(), from);
    if (it == chain_.end()) return;
    if (++it != chain_.end()) {
        (*it)->setFocus();
        return;
    }
    if (consultar_->isEnabled()) {
        consultar_->setFocus();
    } else if (dates_) {
        MsgBox::show(u8("Verifique o período informado"));
        dates_->initial->setFocus();
    } else if (!months_.empty()) {
        MsgBox::show(u8("Verifique o período informado"));
        months_.front()->box->setFocus();
    } else if (!years_.empty()) {
        MsgBox::show(u8("Verifique o período informado"));
        years_.front()->box->setFocus();
    }
}

void QueryScreen::enter(QWidget* from) {
    if (DateRange* d = rangeOf(from)) {
        if (from == d->initial) dateInitialEnter(*d);
        else dateFinalEnter(*d);
        return;
    }
    if (currency_ && from == currency_->box) {
        if (currencyEnter()) focusNext(from);
        return;
    }
    for (auto& [box, spec] : textBoxes_)
        if (from == box) {
            if (textBoxEnter(box)) focusNext(from);
            return;
        }
    for (auto& y : years_)
        if (from == y->box) {
            if (yearEnter(*y)) focusNext(from);
            return;
        }
    for (auto& m : months_)
        if (from == m->box) {
            if (monthEnter(*m)) focusNext(from);
            return;
        }
    focusNext(from);
}

bool QueryScreen::checkMonth(MaskEdit* box, bool* error) {
    *error = false;
    QString v = box->value().trimmed();
    auto fail = [&](const QString& msg) {
        MsgBox::exclamation(msg);
        *error = true;
        setFocus();
        box->setFocus();
        return false;
    };
    if (v.isEmpty()) return fail(u8("Período inválido, informe mês e ano"));
    const QString mm = v.left(2);
    if (mm < QLatin1String("01") || mm > QLatin1String("12")) return fail(u8("Mês inválido, formato incorreto."));
    ExpandMonthYear(v);
    QString d = QStringLiteral("01") + v;
    ExpandDateYear(d);
    if (!DateOfDigits(d).isValid()) return fail(u8("Período inválido, informe mês e ano"));
    box->setValue(d.mid(2, 6));
    return true;
}

bool QueryScreen::yearEnter(YearBox& y) {
    y.error = false;
    const QString typed = y.box->value().trimmed();
    if (!typed.isEmpty()) {
        // The year behind "0101", with the century rule of dates.
        QString d = QStringLiteral("0101") + typed;
        ExpandDateYear(d);
        if (DateOfDigits(d).isValid()) {
            y.box->setValue(d.mid(4, 4));
            return validationMode_.isEmpty();
        }
    }
    MsgBox::exclamation(y.spec.message);
    setFocus();
    y.error = true;
    y.box->setFocus();
    return false;
}

bool QueryScreen::monthEnter(MonthBox& m) {
    if (!checkMonth(m.box, &m.error)) return false;
    return validationMode_.isEmpty();
}

bool QueryScreen::dateInitialEnter(DateRange& d) {
    if (d.spec.months) {
        if (!checkMonth(d.initial, &d.initialError)) return false;
        if (validationMode_.isEmpty()) {
            if (d.spec.followingMonth) {
                const QString v = d.initial->value();
                const QDate next = QDate(v.mid(2, 4).toInt(), v.left(2).toInt(), 1).addMonths(1);
                d.final->setValue(next.toString(QStringLiteral("MMyyyy")));
            }
            d.final->setFocus();
        }
        return true;
    }
    d.initialError = false;
    const QString digits = d.initial->digits();
    QString msg;
    if (digits.isEmpty() && d.spec.mayBeBlank) {
        if (validationMode_.isEmpty()) d.final->setFocus();
        return true;
    }
    if (digits.isEmpty()) {
        msg = u8("Data inválida, não pode estar em branco");
    } else {
        QString v = d.initial->value();
        ExpandDateYear(v);
        if (DateOfDigits(v).isValid()) {
            d.initial->setValue(v);
            if (validationMode_.isEmpty()) d.final->setFocus();
            return true;
        }
        msg = d.spec.invalidMessage.isEmpty() ? u8("Data inválida, formato incorreto") : d.spec.invalidMessage;
    }
    MsgBox::exclamation(msg);
    setFocus();
    d.initialError = true;
    d.initial->setFocus();
    return false;
}

bool QueryScreen::dateFinalEnter(DateRange& d) {
    d.finalError = false;
    const QString remembered = validationMode_;
    auto fail = [&](const QString& msg) {
        MsgBox::exclamation(msg);
        setFocus();
        d.finalError = true;
        d.final->setFocus();
        return false;
    };
    if (d.spec.months) {
        if (!checkMonth(d.final, &d.finalError)) return false;
    } else {
        const QString digits = d.final->digits();
        if (digits.isEmpty() && d.spec.mayBeBlank) {
            if (remembered.isEmpty()) focusNext(d.final);
            return true;
        }
        if (digits.isEmpty()) return fail(u8("Data inválida, não pode estar em branco"));
        QString v = d.final->value();
        ExpandDateYear(v);
        if (!DateOfDigits(v).isValid())
            return fail(d.spec.finalInvalidMessage.isEmpty() ? u8("Data inválida, formato incorreto") : d.spec.finalInvalidMessage);
        d.final->setValue(v);
        // A blank first date of a range that may stay blank sets no order.
        if (d.spec.mayBeBlank && d.initialBlank()) {
            if (remembered.isEmpty()) focusNext(d.final);
            return true;
        }
    }
    validationMode_ = QStringLiteral("V");
    dateInitialEnter(d);
    validationMode_ = remembered;
    if (d.initialError) return false;
    if (d.spec.months) {
        const bool outOfOrder = d.spec.strictlyLater ? d.endMonth() <= d.startMonth() : d.endMonth() < d.startMonth();
        if (outOfOrder)
            return fail(d.spec.orderMessage.isEmpty() ? u8("Período final deve ser maior ao período inicial.") : d.spec.orderMessage);
        if (d.spec.maxMonths > 0) {
            const auto index = [](const QString& yyyymm) { return yyyymm.left(4).toInt() * 12 + yyyymm.mid(4, 2).toInt() - 1; };
            if (index(d.endMonth()) - index(d.startMonth()) >= d.spec.maxMonths) return fail(d.spec.spanMessage);
        }
    } else if (d.end() < d.start()) {
        return fail(d.spec.orderMessage.isEmpty() ? u8("Data final deve ser maior ou igual a data inicial") : d.spec.orderMessage);
    }
    if (remembered.isEmpty()) focusNext(d.final);
    return true;
}

bool QueryScreen::currencyEnter() {
    CurrencyBox& c = *currency_;
    c.error = false;
    auto fail = [&](const QString& msg) {
        MsgBox::exclamation(msg);
        setFocus();
        c.error = true;
        c.box->setFocus();
        return false;
    };
    if (c.box->text().trimmed().isEmpty()) return fail(u8("Moeda inválida, não pode estar em branco"));
    c.box->setText(c.code());
    if (!CurrencyExists(c.code())) return fail(u8("Moeda não cadastrada. Verifique e corrija"));
    return validationMode_.isEmpty();
}

bool QueryScreen::textBoxEnter(QLineEdit* box) {
    for (auto& [b, spec] : textBoxes_)
        if (b == box && spec.check && !spec.check()) {
            setFocus();
            box->setFocus();
            return false;
        }
    return validationMode_.isEmpty();
}

void QueryScreen::f2(QWidget* w) {
    if (FlexGrid* g = FlexGrid::of(w)) {
        if (g == grid_ || g == totals_) CopyGridToClipboard(g);
        return;
    }
    for (const auto& r : codeRanges_) {
        if ((w == r->initial || w == r->final) && !r->partnerKinds.isEmpty()) {
            ShowPartnerSearch(w, r->partnerKinds);
            return;
        }
        if ((w == r->initial || w == r->final) && !r->spec.pickSql.isEmpty()) {
            Session.LookupTitle = r->spec.pickTitle;
            Session.LookupSql = r->spec.pickSql;
            ShowPickList(w);
            return;
        }
    }
    auto pickMonth = [w](const QString& title, const QString& sql) {
        // The list's "YYYY/MM" goes back into the box as month and year; its
        // Enter then runs the box's month check.
        Session.LookupTitle = title;
        Session.LookupSql = sql;
        PickList* list = ShowPickList(w);
        list->setWriteValue([](const QString& code) {
            QString digits;
            for (QChar c : code)
                if (c.isDigit()) digits += c;
            return digits.mid(4, 2) + digits.left(4);
        });
    };
    if (currency_ && w == currency_->box) {
        Session.LookupTitle = currency_->spec.pickTitle;
        Session.LookupSql = currency_->spec.pickSql;
        ShowPickList(w);
        return;
    }
    DateRange* range = rangeOf(w);
    if (range && range->spec.months && !range->spec.pickSql.isEmpty()) {
        pickMonth(range->spec.pickTitle, range->spec.pickSql);
        return;
    }
    for (const auto& m : months_)
        if (w == m->box) {
            if (!m->spec.pickSql.isEmpty()) pickMonth(m->spec.pickTitle, m->spec.pickSql);
            return;
        }
    for (const auto& y : years_)
        if (w == y->box) {
            if (!y->spec.pickSql.isEmpty()) {
                Session.LookupTitle = y->spec.pickTitle;
                Session.LookupSql = y->spec.pickSql;
                ShowPickList(w);
            }
            return;
        }
    if (range && !range->spec.months) {
        auto* box = static_cast<MaskEdit*>(w);
        if (box->digits().isEmpty()) box->setValue(GetServerDate().toString(QStringLiteral("ddMMyyyy")));
        box->setFocus();
        // The calendar writes a chosen date into the box and hands it an
        // Enter when it closes.
        if (DateOfDigits(box->value()).isValid()) GetDate(box);
    }
}

void QueryScreen::optionClicked(OptionGroup& g, int index) {
    if (index < 0 || index >= int(g.buttons.size()) || g.checked() < 0) index = g.spec.defaultIndex;
    g.set(index);
    if (validationMode_ == QLatin1String("V")) return;
    if (hasResult()) {
        consultar();
        return;
    }
    QWidget* target = g.spec.focusAfter.isEmpty() ? nullptr : findChild<QWidget*>(g.spec.focusAfter);
    if (target) target->setFocus();
    else if (consultar_->isEnabled()) consultar_->setFocus();
}

void QueryScreen::statusClicked() {
    if (validationMode_ == QLatin1String("V")) return;
    if (hasResult()) consultar();
}

bool QueryScreen::validate() {
    for (auto& r : codeRanges_) {
        r->initial->setText(r->cleaned(r->initial));
        r->final->setText(r->cleaned(r->final));
    }
    for (auto& g : options_)
        if (g->checked() < 0) g->set(g->spec.defaultIndex);
    if (!validateLeading()) return false;
    auto rangesInOrder = [this] {
        std::vector<CodeRange*> order = checkOrder_;
        if (order.empty())
            for (auto& r : codeRanges_) order.push_back(r.get());
        for (CodeRange* r : order) {
            if (r->inOrder ? !r->inOrder() : r->initial->text() > r->final->text()) {
                MsgBox::exclamation(r->spec.rangeMessage);
                setFocus();
                (r->spec.focusFinalOnError ? r->final : r->initial)->setFocus();
                return false;
            }
        }
        return true;
    };
    if (setup_.rangesBeforeDates && (!rangesInOrder() || !validateFirst())) return false;
    for (auto& d : dateRanges_) {
        validationMode_ = QStringLiteral("V");
        dateInitialEnter(*d);
        validationMode_.clear();
        if (d->initialError) return false;
        validationMode_ = QStringLiteral("V");
        dateFinalEnter(*d);
        validationMode_.clear();
        if (d->finalError) return false;
    }
    for (auto& y : years_) {
        validationMode_ = QStringLiteral("V");
        yearEnter(*y);
        validationMode_.clear();
        if (y->error) return false;
    }
    for (auto& m : months_) {
        validationMode_ = QStringLiteral("V");
        monthEnter(*m);
        validationMode_.clear();
        if (m->error) return false;
    }
    if (!setup_.rangesBeforeDates && !rangesInOrder()) return false;
    if (currency_) {
        validationMode_ = QStringLiteral("V");
        currencyEnter();
        validationMode_.clear();
        if (currency_->error) return false;
    }
    for (auto& [box, spec] : textBoxes_) {
        if (!spec.check) continue;
        validationMode_ = QStringLiteral("V");
        const bool ok = spec.check();
        validationMode_.clear();
        if (!ok) {
            setFocus();
            box->setFocus();
            return false;
        }
    }
    if (status_ && !status_->open->isChecked() && !status_->done->isChecked()) {
        MsgBox::exclamation(u8("Pelo menos uma das opções deverá ser selecionada."));
        status_->open->setFocus();
        return false;
    }
    return validateMore();
}

// ---------------------------------------------------------------------------
void QueryScreen::cell(FlexGrid* g, int row, int col, const QString& text, int alignment, bool bold) {
    WriteCell(g, this, row, col, alignment, text, bold);
}

int QueryScreen::appendRow(FlexGrid* g, bool bold) {
    const int r = g->appendRow(nullptr, 0);
    if (bold && g->cols() > 0) {
        for (int c = 0; c < g->cols(); ++c) g->setCellFontBoldAt(r, c, true);
        // The last bold cell is the current one, as when each is made
        // current to set its font.
        g->setRow(r);
        g->setCol(g->cols() - 1);
    }
    return r;
}

void QueryScreen::resetGrid(FlexGrid* g, int cols) {
    g->setFixedRows(0);
    g->setFixedCols(0);
    g->setRows(1);
    g->setCols(cols);
    g->clear();
    for (int c = 0; c < cols; ++c) g->setColWidth(c, 0);
}

void QueryScreen::copyWidthsToTotals() {
    if (!totals_) return;
    for (int c = 0; c < grid_->cols() && c < totals_->cols(); ++c) totals_->setColWidth(c, grid_->colWidth(c));
}

void QueryScreen::writeNoMovement() {
    const int r = appendRow(grid_);
    cell(grid_, r, setup_.noMovementCol, setup_.noMovementText, 1);
    noMovement_ = true;
}

void QueryScreen::consultar() {
    if (running_) return;
    DisableNavButtons(this, QStringLiteral("N"));
    if (!validate()) {
        EnableNavButtons(this, QStringLiteral("N"));
        return;
    }
    running_ = true;
    disableQueryButtons();
    {
        Hourglass busy;
        yield();
        for (FlexGrid* g : {grid_, totals_})
            if (g) {
                g->setEnabled(false);
                g->hide();
            }
        noMovement_ = false;
        try {
            if (listKeys() == 0) {
                consultar_->setEnabled(true);
                grid_->setFixedRows(0);
                grid_->setRows(1);
                EnableNavButtons(this, QStringLiteral("N"));
                running_ = false;
                QApplication::restoreOverrideCursor();
                yield();
                MsgBox::exclamation(u8("Não existe informação para os parâmetros informados."));
                QApplication::setOverrideCursor(Qt::WaitCursor);
                setFocus();
                if (dates_) dates_->initial->setFocus();
                else if (!chain_.empty()) chain_.front()->setFocus();
                emit queried();
                return;
            }
            bool capacity = false;
            try {
                fillResult();
            } catch (const KpxError& e) {
                if (e.number != ErrGridCapacity) throw;
                capacity = true;
            }
            if (capacity) MsgBox::show(kMsgCapacityQuery);
            if (setup_.noMovementRow && grid_->rows() <= setup_.headingRows && !capacity) writeNoMovement();
            if (noMovement_) {
                // An empty result never stands over the last run's totals.
                if (totals_) resetGrid(totals_, 1);
            } else {
                fillTotals();
            }
            finishRun(!noMovement_);
        } catch (const KpxError& e) {
            running_ = false;
            QApplication::restoreOverrideCursor();
            const bool goOn = Trap(e, TrapKind::Screen);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (goOn) {
                // No current record: what was read stands, with its totals.
                try {
                    if (!noMovement_) fillTotals();
                } catch (const KpxError&) {
                }
                finishRun(!noMovement_ && grid_->rows() > setup_.headingRows);
            } else {
                // A lock, or an error already shown: the screen stays usable
                // so the user can try again or leave.
                giveBack();
            }
            emit queried();
            return;
        }
    }
    running_ = false;
    emit queried();
}

void QueryScreen::giveBack() {
    for (FlexGrid* g : {grid_, totals_})
        if (g) {
            g->setEnabled(false);
            g->hide();
        }
    imprimir_->setEnabled(false);
    geraArq_->setEnabled(false);
    setPrintButtonsEnabled(false);
    consultar_->setEnabled(true);
    EnableNavButtons(this, QStringLiteral("N"));
    consultar_->setFocus();
}

void QueryScreen::finishRun(bool withData) {
    imprimir_->setEnabled(withData);
    geraArq_->setEnabled(withData);
    setPrintButtonsEnabled(withData);
    const int heading = setup_.headingRows;
    // The chosen variant's columns are hidden whenever rows stand under the
    // headings, "Sem movimento" included.
    if (grid_->rows() > heading) showResult();
    if (grid_->rows() > heading && (withData || setup_.showNoMovement)) {
        grid_->setFixedRows(heading);
        grid_->setFixedCols(setup_.fixedCols);
        grid_->setRow(heading);
        grid_->setCol(0);
        grid_->setEnabled(true);
        grid_->show();
        grid_->setFocus();
        const int totalsHeading = setup_.totalsHeadingRows > 0 ? setup_.totalsHeadingRows : heading;
        if (totals_ && withData && totals_->rows() > totalsHeading) {
            fitTotalLabels(grid_, totals_, font());
            totals_->setFixedRows(totalsHeading);
            totals_->setFixedCols(setup_.totalsFixedCols);
            totals_->setRow(totalsHeading);
            totals_->setCol(0);
            totals_->setEnabled(true);
            totals_->show();
        }
    }
    consultar_->setEnabled(true);
    yield();
    EnableNavButtons(this, QStringLiteral("N"));
}

void QueryScreen::resetDefaults() {
    for (auto& d : dateRanges_) {
        d->initial->clearValue();
        d->final->clearValue();
    }
    if (currency_) currency_->box->setText(currency_->spec.clearToDefault ? GetDefaultCurrency().trimmed() : QString());
    for (auto& [box, spec] : textBoxes_) WriteIntoBox(box, spec.defaultValue);
    for (auto& r : codeRanges_) {
        r->initial->setText(r->spec.initialDefault);
        r->final->setText(r->spec.finalDefault);
    }
    for (auto& y : years_) y->box->clearValue();
    for (auto& m : months_) m->box->clearValue();
    for (auto& [c, spec] : checks_) {
        c->setChecked(spec.checkedByDefault);
        if (spec.onChange) spec.onChange(spec.checkedByDefault);
    }
    for (auto& g : options_)
        if (!g->spec.keptOnClear) g->set(g->spec.defaultIndex);
    if (status_) {
        status_->open->setChecked(true);
        status_->done->setChecked(true);
    }
}

void QueryScreen::limpar() {
    if (!setup_.clearKeepsButtons) disableQueryButtons();
    for (FlexGrid* g : {grid_, totals_})
        if (g) {
            g->setEnabled(false);
            g->hide();
        }
    validationMode_ = QStringLiteral("V");
    resetDefaults();
    clearMore();
    validationMode_.clear();
    if (!setup_.clearKeepsButtons) consultar_->setEnabled(true);
    if (!setup_.clearKeepsFocus && !chain_.empty()) chain_.front()->setFocus();
}

void QueryScreen::fim() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void QueryScreen::geraArquivo() {
    if (grid_->rows() < setup_.exportMinRows) {
        MsgBox::show(QStringLiteral("Dados insuficientes para gerar arquivo"));
        return;
    }
    OpenExport(this, grid_);
}

void QueryScreen::drillOrders(int row, const QString& sql) {
    grid_->setRow(row);
    grid_->setCol(0);
    Session.LookupSql = sql;
    const QString title = grid_->textMatrix(row, 0) + QStringLiteral(" - ") + grid_->textMatrix(row, 1);
    Session.LookupTitle = title;
    ShowOrderDrillDown(this, status_ ? status_->drillKey() : QString(), title);
}

void QueryScreen::onDoubleClick() {
    if (grid_->mouseRow() == 0) return;
    const int row = grid_->rowSel();
    if (row < grid_->fixedRows() || grid_->textMatrix(row, 0).trimmed().isEmpty()) return;
    drillDown(row);
}

QString QueryScreen::printDateTime() const {
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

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
    if (setup_.linesBeforeHeadings > 0) r.countHeaderLinesAs(setup_.linesBeforeHeadings);
    printHeadings(r);
    r.rule();
}

void QueryScreen::setPrintButtonsEnabled(bool on) {
    for (QPushButton* b : printButtons_) b->setEnabled(on);
}

void QueryScreen::disableQueryButtons() {
    DisableQueryButtons(this, QStringLiteral("N"));
    setPrintButtonsEnabled(false);
}

void QueryScreen::enableQueryButtons() {
    EnableQueryButtons(this, QStringLiteral("N"));
    setPrintButtonsEnabled(true);
}

Report QueryScreen::reportFrame(Printer& p) {
    Report report(p, [this](Report& r) { printFrame(r); });
    report.fixedHeaderLines = setup_.headerLines;
    return report;
}

void QueryScreen::imprimir() {
    DisableNavButtons(this, QStringLiteral("N"));
    if (setup_.validateBeforePrint && !validate()) {
        EnableNavButtons(this, QStringLiteral("N"));
        return;
    }
    Printer& p = SystemPrinter();
    if (!PrintDialog::exec(p, this)) {
        EnableNavButtons(this, QStringLiteral("N"));
        return;
    }
    yield();
    if (!CheckPrintOrientation(Printer::Landscape)) {
        EnableNavButtons(this, QStringLiteral("N"));
        return;
    }
    try {
        Report report = reportFrame(p);
        setFocus();
        Hourglass busy;
        yield();
        disableQueryButtons();
        yield();
        printBody(report);
        p.FontBold = false;
        p.FontItalic = false;
        EndPrint();
    } catch (const KpxError& e) {
        p.KillDoc();
        if (!Trap(e, TrapKind::Screen)) return;
    }
    enableQueryButtons();
    EnableNavButtons(this, QStringLiteral("N"));
    fim_->setFocus();
}

} // namespace kpx
