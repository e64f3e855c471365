// QueryScreen: building the form. The constructor (caption, F1 topic), the
// row of buttons, the result and totals grids under the filters, the hint
// label, the first-show rescale, and the cell helpers the screens fill their
// grids with.
#include "query_screen_impl.h"

#include <QStyle>

namespace kpx {

namespace {
const QString kHintName = QString::fromUtf8("lblComentário");

// The filters and the frames of options take the room they need and no
// more: the boxes are as wide as what they hold, the frames stand beside
// the filters when both fit in the window's design width (1024 pixels),
// and the grid takes the rest of the window.
void packFilters(QWidget* form, QVBoxLayout* layout, QGridLayout* filters, QHBoxLayout* frames) {
    auto* top = static_cast<QHBoxLayout*>(filters->parent());
    // Check boxes standing on their own go in pairs, one over the other.
    QList<QCheckBox*> checks;
    for (int i = 0; i < frames->count(); ++i)
        if (auto* c = qobject_cast<QCheckBox*>(frames->itemAt(i)->widget())) checks << c;
    if (checks.size() > 1) {
        const int at = frames->indexOf(checks.front());
        auto* pairs = new QGridLayout;
        for (int i = 0; i < checks.size(); ++i) {
            frames->removeWidget(checks[i]);
            pairs->addWidget(checks[i], i % 2, i / 2);
        }
        frames->insertLayout(at, pairs);
        frames->setAlignment(pairs, Qt::AlignVCenter);
    }
    top->setAlignment(filters, Qt::AlignLeft | Qt::AlignTop);
    frames->addStretch(1);
    if (frames->count() <= 1 || filters->isEmpty()) return;
    constexpr int kDesignWidth = 1024;
    const QMargins m = form->layout()->contentsMargins();
    const int wish = filters->sizeHint().width() + top->spacing() + frames->sizeHint().width();
    if (wish > kDesignWidth - m.left() - m.right() - 2 * form->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth)) return;
    layout->removeItem(frames);
    frames->setParent(nullptr);
    top->insertLayout(1, frames);
    top->setAlignment(frames, Qt::AlignLeft | Qt::AlignTop);
}
} // namespace

QueryScreen::QueryScreen(const Setup& setup, QWidget* parent) : QWidget(parent), setup_(setup) {
    Hourglass busy;
    setObjectName(setup.formName);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    layout_ = ScrollingBody(this);
    filters_ = new QGridLayout;
    frames_ = new QHBoxLayout;
    // The filters on the left of the top row; the frames of options go
    // beside them when there is room (finishLayout), else under them.
    auto* top = new QHBoxLayout;
    top->addLayout(filters_);
    top->addStretch(1);
    layout_->addLayout(top);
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

QString QueryScreen::menuCaption() const {
    const MenuEntry* e = FindMenuEntry(setup_.menuName);
    return e ? e->caption : QString();
}

void QueryScreen::installControl(QWidget* w, const QString& hint, bool colour) {
    w->installEventFilter(this);
    w->setProperty("kpxHint", hint);
    w->setProperty("kpxColour", colour);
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
    imprimir_->setVisible(hasPrintButton());
    geraArq_->setVisible(setup_.exportButton);
    connect(consultar_, &QPushButton::clicked, this, &QueryScreen::consultar);
    connect(limpar_, &QPushButton::clicked, this, &QueryScreen::limpar);
    connect(imprimir_, &QPushButton::clicked, this, &QueryScreen::imprimir);
    connect(geraArq_, &QPushButton::clicked, this, &QueryScreen::geraArquivo);
    connect(fim_, &QPushButton::clicked, this, &QueryScreen::fim);
    layout_->addLayout(row);
}

void QueryScreen::finishLayout() {
    packFilters(this, layout_, filters_, frames_);
    buildButtons();
    grid_ = new FlexGrid(this);
    grid_->setObjectName(QStringLiteral("grdconsulta"));
    // The room of ten rows is counted below the headings the query writes.
    grid_->setProperty("kpxHeadingRows", setup_.headingRows);
    grid_->setMinimumHeight(240);
    grid_->setMinimumWidth(900);
    layout_->addWidget(grid_, 1);
    installControl(grid_->view(), gridHint_);
    connect(grid_, &FlexGrid::doubleClicked, this, &QueryScreen::onDoubleClick);
    if (setup_.totalsGrid) {
        totals_ = new FlexGrid(this);
        totals_->setObjectName(QStringLiteral("grdConsultaT"));
        totals_->setFixedHeight(80);
        // Its current cell would read as a marked total.
        totals_->setHighlightWithFocus(true);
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
    hint_ = NewHintLabel(this);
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
    // Designed for the whole width of the screen: the grid takes the room.
    setProperty("kpxDesignSize", QSize(1024, 0));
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
    cell(grid_, r, setup_.noMovement.col, setup_.noMovement.text, Align::Left);
    noMovement_ = true;
}

} // namespace kpx
