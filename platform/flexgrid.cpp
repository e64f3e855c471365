#include "flexgrid.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace kpx {

// ---------------------------------------------------------------- store

namespace {
constexpr int kBlockShift = 10;
constexpr int kBlockRows = 1 << kBlockShift;
constexpr int kChunkShift = 22;               // 4 MiB chunks
constexpr uint32_t kChunkBytes = 1u << kChunkShift;
constexpr uint32_t kMaxChunks = 1u << (31 - kChunkShift);
constexpr uint32_t kInline = 0x80000000u;

KpxError capacityError() {
    return KpxError(ErrGridCapacity, QStringLiteral("A grade não comporta mais linhas"), QStringLiteral("FlexGrid"));
}

// True when every character is ASCII: the text's UTF-8 is then its
// characters narrowed, one byte each.
bool isAscii(const char16_t* p, qsizetype len) {
    char16_t any = 0;
    for (qsizetype i = 0; i < len; ++i) any |= p[i];
    return any < 0x80;
}

bool isAscii(const char* p, qsizetype len) {
    unsigned char any = 0;
    for (qsizetype i = 0; i < len; ++i) any |= static_cast<unsigned char>(p[i]);
    return any < 0x80;
}

// UTF-8 length of a text (lone surrogates count as U+FFFD).
size_t utf8Length(QStringView t) {
    size_t n = 0;
    const char16_t* p = t.utf16();
    const qsizetype len = t.size();
    if (isAscii(p, len)) return size_t(len);
    for (qsizetype i = 0; i < len; ++i) {
        const char16_t ch = p[i];
        if (ch < 0x80) n += 1;
        else if (ch < 0x800) n += 2;
        else if (QChar::isHighSurrogate(ch) && i + 1 < len && QChar::isLowSurrogate(p[i + 1])) { n += 4; ++i; }
        else n += 3;
    }
    return n;
}

char* encodeUtf8(QStringView t, char* out) {
    const char16_t* p = t.utf16();
    const qsizetype len = t.size();
    if (isAscii(p, len)) {
        for (qsizetype i = 0; i < len; ++i) out[i] = char(p[i]);
        return out + len;
    }
    for (qsizetype i = 0; i < len; ++i) {
        char32_t ch = p[i];
        if (ch < 0x80) { *out++ = char(ch); continue; }
        if (ch < 0x800) {
            *out++ = char(0xC0 | (ch >> 6));
            *out++ = char(0x80 | (ch & 0x3F));
            continue;
        }
        if (QChar::isHighSurrogate(ch) && i + 1 < len && QChar::isLowSurrogate(p[i + 1])) {
            ch = QChar::surrogateToUcs4(char16_t(ch), p[++i]);
            *out++ = char(0xF0 | (ch >> 18));
            *out++ = char(0x80 | ((ch >> 12) & 0x3F));
            *out++ = char(0x80 | ((ch >> 6) & 0x3F));
            *out++ = char(0x80 | (ch & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(ch)) ch = 0xFFFD;
        *out++ = char(0xE0 | (ch >> 12));
        *out++ = char(0x80 | ((ch >> 6) & 0x3F));
        *out++ = char(0x80 | (ch & 0x3F));
    }
    return out;
}

// Latin-1 to UTF-8: the bytes from 0x80 up take two.
size_t utf8Length(QLatin1StringView t) {
    size_t n = size_t(t.size());
    for (const char ch : t)
        if (static_cast<unsigned char>(ch) >= 0x80) ++n;
    return n;
}

char* encodeUtf8(QLatin1StringView t, char* out) {
    if (isAscii(t.data(), t.size())) {
        std::memcpy(out, t.data(), size_t(t.size()));
        return out + t.size();
    }
    for (const char ch : t) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            *out++ = char(b);
        } else {
            *out++ = char(0xC0 | (b >> 6));
            *out++ = char(0x80 | (b & 0x3F));
        }
    }
    return out;
}

// Reads the length prefix of an arena text; returns the first text byte.
const char* readLength(const char* p, uint32_t* len) {
    uint32_t v = 0;
    int shift = 0;
    unsigned char b;
    do {
        b = static_cast<unsigned char>(*p++);
        v |= uint32_t(b & 0x7F) << shift;
        shift += 7;
    } while (b & 0x80);
    *len = v;
    return p;
}
} // namespace

namespace {
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
// Zeroed arrays from calloc: fresh pages come zeroed from the system, so a
// new block is not cleared a second time.
template <class T> std::unique_ptr<T[], FreeDeleter> zeroed(size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (!p) throw std::bad_alloc();
    return std::unique_ptr<T[], FreeDeleter>(static_cast<T*>(p));
}
} // namespace

struct FlexCellStore::Block {
    std::unique_ptr<uint32_t[], FreeDeleter> refs;
    std::unique_ptr<uint16_t[], FreeDeleter> styles;  // allocated at the first format
};

FlexCellStore::FlexCellStore() { styles_.push_back(Style()); }
FlexCellStore::~FlexCellStore() = default;
FlexCellStore::FlexCellStore(FlexCellStore&&) noexcept = default;
FlexCellStore& FlexCellStore::operator=(FlexCellStore&&) noexcept = default;

// Arena chunks straight from the system, on huge pages where it has them:
// a million-row fill touches hundreds of megabytes of fresh text once, and
// small pages make that a fault every 4 KiB.
FlexCellStore::Chunk FlexCellStore::newChunk(size_t bytes) {
    constexpr size_t kHuge = size_t(2) << 20;
    if (bytes >= kHuge) {
        const size_t size = (bytes + kHuge - 1) & ~(kHuge - 1);
        void* m = mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m != MAP_FAILED) {
            char* base = static_cast<char*>(m);
            char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(base) + kHuge - 1) & ~(kHuge - 1));
            if (aligned > base) munmap(base, size_t(aligned - base));
            const size_t tail = size_t(base + size + kHuge - (aligned + size));
            if (tail) munmap(aligned + size, tail);
            madvise(aligned, size, MADV_HUGEPAGE);
            return Chunk(aligned, ChunkFree{size});
        }
    }
    char* p = static_cast<char*>(std::malloc(bytes));
    if (!p) throw std::bad_alloc();
    return Chunk(p, ChunkFree{0});
}

void FlexCellStore::ChunkFree::operator()(char* p) const {
    if (bytes) munmap(p, bytes);
    else std::free(p);
}

uint32_t FlexCellStore::newStorageRow() {
    const uint32_t s = storageRows_;
    if ((s >> kBlockShift) >= blocks_.size()) {
        auto b = std::make_unique<Block>();
        b->refs = zeroed<uint32_t>(size_t(kBlockRows) * std::max(cols_, 1));
        blocks_.push_back(std::move(b));
    }
    ++storageRows_;
    return s;
}

uint32_t& FlexCellStore::ref(int row, int col) {
    const uint32_t s = order_[row];
    return blocks_[s >> kBlockShift]->refs[size_t(s & (kBlockRows - 1)) * cols_ + col];
}

uint32_t FlexCellStore::ref(int row, int col) const {
    const uint32_t s = order_[row];
    return blocks_[s >> kBlockShift]->refs[size_t(s & (kBlockRows - 1)) * cols_ + col];
}

template <class Chunks> static uint32_t arenaSize(const Chunks& chunks, uint32_t r) {
    const uint32_t off = r;
    uint32_t len;
    const char* p = chunks[off >> kChunkShift].get() + (off & (kChunkBytes - 1));
    const char* q = readLength(p, &len);
    return uint32_t(q - p) + len;
}

void FlexCellStore::resize(int rows, int cols) {
    if (cols != cols_) {
        // Re-lay every block with the new row width.
        const int keep = std::min(cols, cols_);
        for (auto& b : blocks_) {
            auto refs = zeroed<uint32_t>(size_t(kBlockRows) * std::max(cols, 1));
            std::unique_ptr<uint16_t[], FreeDeleter> st;
            if (b->styles) st = zeroed<uint16_t>(size_t(kBlockRows) * std::max(cols, 1));
            for (int r = 0; r < kBlockRows; ++r) {
                for (int c = 0; c < cols_; ++c) {
                    const uint32_t v = b->refs[size_t(r) * cols_ + c];
                    if (c < keep) {
                        refs[size_t(r) * cols + c] = v;
                        if (st) st[size_t(r) * cols + c] = b->styles[size_t(r) * cols_ + c];
                    } else if (v && !(v & kInline)) {
                        arenaLive_ -= arenaSize(chunks_, v);
                    }
                }
            }
            b->refs = std::move(refs);
            b->styles = std::move(st);
        }
        cols_ = cols;
    }
    const int cur = rowCount();
    if (rows < cur) {
        for (int r = rows; r < cur; ++r)
            for (int c = 0; c < cols_; ++c) {
                const uint32_t v = ref(r, c);
                if (v && !(v & kInline)) arenaLive_ -= arenaSize(chunks_, v);
            }
        order_.resize(rows);
        if (storageRows_ > uint32_t(2 * rows + kBlockRows)) compact();
    } else {
        // Growth one row at a time (AddItem) relies on push_back's doubling.
        if (rows - cur > 1) order_.reserve(rows);
        for (int r = cur; r < rows; ++r) order_.push_back(newStorageRow());
    }
}

void FlexCellStore::insertRow(int at) {
    order_.insert(order_.begin() + at, newStorageRow());
}

void FlexCellStore::removeRow(int at) {
    for (int c = 0; c < cols_; ++c) {
        const uint32_t v = ref(at, c);
        if (v && !(v & kInline)) arenaLive_ -= arenaSize(chunks_, v);
    }
    order_.erase(order_.begin() + at);
}

void FlexCellStore::clearCells() {
    const int rows = rowCount();
    order_.clear();
    blocks_.clear();
    chunks_.clear();
    chunkSize_.clear();
    storageRows_ = 0;
    chunkUsed_ = 0;
    arenaUsed_ = arenaLive_ = 0;
    styles_.assign(1, Style());
    lastStyle_ = 0;
    resize(rows, cols_);
}

QString FlexCellStore::text(int row, int col) const {
    const uint32_t v = ref(row, col);
    if (!v) return QString();
    if (v & kInline) {
        const char b[3] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF)};
        return QString::fromUtf8(b, (v >> 24) & 0x7F);
    }
    uint32_t len;
    const char* p = readLength(chunks_[v >> kChunkShift].get() + (v & (kChunkBytes - 1)), &len);
    return QString::fromUtf8(p, len);
}

bool FlexCellStore::isEmpty(int row, int col) const { return ref(row, col) == 0; }

namespace {
// A text's UTF-8 length and a writer of its bytes, by the form it comes in:
// UTF-8 (as a driver hands SQLite's texts) is kept as it is, bytes for bytes.
struct Utf8Source {
    size_t len = 0;
    QAnyStringView t;
    bool ascii16 = false;
    explicit Utf8Source(QAnyStringView text) : t(text) {
        t.visit([this](auto v) {
            using V = decltype(v);
            if constexpr (std::is_same_v<V, QStringView>) {
                ascii16 = isAscii(v.utf16(), v.size());
                len = ascii16 ? size_t(v.size()) : utf8Length(v);
            } else if constexpr (std::is_same_v<V, QLatin1StringView>) {
                len = utf8Length(v);
            } else {
                len = size_t(v.size());
            }
        });
    }
    char* write(char* out) const {
        return t.visit([&](auto v) -> char* {
            using V = decltype(v);
            if constexpr (std::is_same_v<V, QStringView>) {
                if (!ascii16) return encodeUtf8(v, out);
                const char16_t* p = v.utf16();
                for (size_t i = 0; i < len; ++i) out[i] = char(p[i]);
                return out + len;
            } else if constexpr (std::is_same_v<V, QLatin1StringView>) {
                return encodeUtf8(v, out);
            } else {
                std::memcpy(out, v.data(), len);
                return out + len;
            }
        });
    }
};
} // namespace

uint32_t FlexCellStore::storeText(QAnyStringView t) {
    if (t.isEmpty()) return 0;
    const Utf8Source src(t);
    const size_t len = src.len;
    auto encode = [&](char* out) { return src.write(out); };
    if (len <= 3) {
        char b[4] = {0, 0, 0, 0};
        encode(b);
        return kInline | uint32_t(len) << 24 | uint32_t(uchar(b[0])) | uint32_t(uchar(b[1])) << 8 |
               uint32_t(uchar(b[2])) << 16;
    }
    if (len > 0x7FFFFFFF) throw capacityError();
    const size_t need = len + 5;
    const bool big = need + 1 > kChunkBytes;
    if (chunks_.empty() || big || chunkUsed_ + need > kChunkBytes) {
        if (chunks_.size() >= kMaxChunks) throw capacityError();
        const uint32_t size = big ? uint32_t(need + 1) : kChunkBytes;
        chunks_.push_back(newChunk(size));
        chunkSize_.push_back(size);
        // Offset 0 would read as "empty": the first chunk starts at 1.
        chunkUsed_ = chunks_.size() == 1 ? 1 : 0;
    }
    const uint32_t ci = uint32_t(chunks_.size() - 1);
    char* start = chunks_.back().get() + chunkUsed_;
    char* p = start;
    uint32_t l = uint32_t(len);
    do {
        uchar b = l & 0x7F;
        l >>= 7;
        if (l) b |= 0x80;
        *p++ = char(b);
    } while (l);
    p = encode(p);
    const uint32_t ref = (ci << kChunkShift) | chunkUsed_;
    const uint32_t used = uint32_t(p - start);
    chunkUsed_ = big ? kChunkBytes : chunkUsed_ + used;
    arenaUsed_ += used;
    arenaLive_ += used;
    return ref;
}

void FlexCellStore::setText(int row, int col, QAnyStringView t) {
    uint32_t& r = ref(row, col);
    const uint32_t old = r;
    const uint32_t now = storeText(t);
    if (old && !(old & kInline)) arenaLive_ -= arenaSize(chunks_, old);
    r = now;
    // Texts rewritten many times leave dead bytes: rebuild when they dominate.
    const size_t dead = arenaUsed_ - arenaLive_;
    if (dead > (size_t(64) << 20) && dead > arenaLive_) compact();
}

const FlexCellStore::Style& FlexCellStore::style(int row, int col) const {
    const uint32_t s = order_[row];
    const Block& b = *blocks_[s >> kBlockShift];
    if (!b.styles) return styles_[0];
    return styles_[b.styles[size_t(s & (kBlockRows - 1)) * cols_ + col]];
}

void FlexCellStore::setStyle(int row, int col, const Style& st) {
    uint16_t idx = 0;
    if (lastStyle_ && styles_[lastStyle_] == st) {
        idx = lastStyle_;  // a fill sets the same format cell after cell
    } else if (!(st == styles_[0])) {
        auto it = std::find(styles_.begin(), styles_.end(), st);
        if (it == styles_.end()) {
            if (styles_.size() >= 0xFFFF) throw capacityError();
            styles_.push_back(st);
            it = styles_.end() - 1;
        }
        idx = uint16_t(it - styles_.begin());
        lastStyle_ = idx;
    }
    const uint32_t s = order_[row];
    Block& b = *blocks_[s >> kBlockShift];
    if (!b.styles) {
        if (!idx) return;
        b.styles = zeroed<uint16_t>(size_t(kBlockRows) * std::max(cols_, 1));
    }
    b.styles[size_t(s & (kBlockRows - 1)) * cols_ + col] = idx;
}

void FlexCellStore::permute(int first, const std::vector<int>& perm) {
    std::vector<uint32_t> moved(perm.size());
    for (size_t i = 0; i < perm.size(); ++i) moved[i] = order_[perm[i]];
    std::copy(moved.begin(), moved.end(), order_.begin() + first);
}

void FlexCellStore::compact() {
    // Copies the live rows, in their order, into fresh blocks and arena.
    FlexCellStore fresh;
    fresh.cols_ = cols_;
    fresh.styles_ = styles_;
    fresh.order_.reserve(order_.size());
    for (int r = 0; r < rowCount(); ++r) {
        fresh.order_.push_back(fresh.newStorageRow());
        for (int c = 0; c < cols_; ++c) {
            const uint32_t v = ref(r, c);
            uint32_t& dst = fresh.ref(r, c);
            if (!v || (v & kInline)) {
                dst = v;
            } else {
                const char* p = chunks_[v >> kChunkShift].get() + (v & (kChunkBytes - 1));
                uint32_t len;
                const char* q = readLength(p, &len);
                dst = fresh.storeText(QUtf8StringView(q, len));
            }
            const uint32_t s = order_[r];
            const Block& b = *blocks_[s >> kBlockShift];
            if (b.styles) {
                const uint16_t si = b.styles[size_t(s & (kBlockRows - 1)) * cols_ + c];
                if (si) fresh.setStyle(r, c, styles_[si]);
            }
        }
    }
    *this = std::move(fresh);
}

// ---------------------------------------------------------------- model

FlexGridModel::FlexGridModel(FlexGrid* grid, bool fixedRowsOnly)
    : QAbstractTableModel(grid), grid_(grid), fixedRowsOnly_(fixedRowsOnly) {}

int FlexGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }
int FlexGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownCols_; }

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= grid_->rows() || index.column() >= grid_->cols()) return QVariant();
    return grid_->cellData(index.row(), index.column(), role);
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---------------------------------------------------------------- views

namespace {
class FlexView : public QTableView {
public:
    explicit FlexView(QWidget* parent) : QTableView(parent) {
        horizontalHeader()->hide();
        verticalHeader()->hide();
        for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
            h->setMinimumSectionSize(0);
            h->setSectionResizeMode(QHeaderView::Fixed);
            h->setHighlightSections(false);
        }
        verticalHeader()->setDefaultSectionSize(FlexGrid::kDefaultRowHeight / FlexGrid::kTwipsPerPixel);
        horizontalHeader()->setDefaultSectionSize(FlexGrid::kDefaultColWidth / FlexGrid::kTwipsPerPixel);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setWordWrap(false);
        // A cell too narrow for its text clips it, as the users' grids
        // always did, instead of replacing its end by an ellipsis.
        setTextElideMode(Qt::ElideNone);
        setTabKeyNavigation(false);
        setCornerButtonEnabled(false);
    }
    // Typing letters must not search a million rows.
    void keyboardSearch(const QString&) override {}
};

// Reads a cell as a number; "1.234,56" with "," as decimal point.
bool parseNumber(QStringView t, QChar point, double* out) {
    t = t.trimmed();
    if (t.isEmpty()) return false;
    QString s;
    s.reserve(t.size());
    bool digit = false;
    const QChar group = point == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.isDigit()) { s += ch; digit = true; }
        else if (ch == point) s += QLatin1Char('.');
        else if (ch == group) continue;
        else if ((ch == QLatin1Char('-') || ch == QLatin1Char('+')) && s.isEmpty()) s += ch;
        else if (ch == QLatin1Char(' ') && s.size() <= 1) continue;
        else return false;
    }
    if (!digit) return false;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (ok) *out = v;
    return ok;
}

QChar gDecimalPoint = QLatin1Char(',');

Qt::Alignment qtAlignment(int a) {
    Qt::Alignment h = a <= 2 ? Qt::AlignLeft : a <= 5 ? Qt::AlignHCenter : Qt::AlignRight;
    const int v = a % 3;
    return h | (v == 0 ? Qt::AlignTop : v == 1 ? Qt::AlignVCenter : Qt::AlignBottom);
}

QColor fromBgr(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
} // namespace

struct FlexGrid::Views {
    FlexView* main = nullptr;
    FlexView* top = nullptr;
    FlexView* left = nullptr;
    FlexView* corner = nullptr;
    int topH = 0, leftW = 0;
    int hPrev = 0;
};

void FlexGrid::setNumberDecimalPoint(QChar c) { gDecimalPoint = c; }
QChar FlexGrid::numberDecimalPoint() { return gDecimalPoint; }

FlexGrid::FlexGrid(QWidget* parent) : QWidget(parent), v_(std::make_unique<Views>()) {
    model_ = new FlexGridModel(this, false);
    fixedModel_ = new FlexGridModel(this, true);
    v_->main = new FlexView(this);
    v_->main->setModel(model_);
    v_->main->setFrameShape(QFrame::NoFrame);
    v_->main->setSelectionMode(QAbstractItemView::ContiguousSelection);
    v_->main->setSelectionBehavior(QAbstractItemView::SelectItems);
    setFocusProxy(v_->main);
    setFocusPolicy(Qt::StrongFocus);
    auto overlay = [&](QAbstractItemModel* m) {
        auto* v = new FlexView(this);
        v->setModel(m);
        v->setFrameShape(QFrame::NoFrame);
        v->setFocusPolicy(Qt::NoFocus);
        v->setSelectionMode(QAbstractItemView::NoSelection);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->hide();
        v->viewport()->installEventFilter(this);
        return v;
    };
    v_->top = overlay(fixedModel_);
    v_->left = overlay(model_);
    v_->corner = overlay(fixedModel_);
    v_->main->installEventFilter(this);
    v_->main->viewport()->installEventFilter(this);

    connect(v_->main->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Scrolls by whole columns, as the totals grid under it copies
        // LeftCol: a move that ends inside a column goes on to the next
        // column's start (or back to this one's, when moving left).
        QScrollBar* sb = v_->main->horizontalScrollBar();
        QHeaderView* h = v_->main->horizontalHeader();
        const int c = v_->main->columnAt(0);
        if (c >= 0 && value != sb->maximum()) {
            const int start = h->sectionPosition(c);
            if (start != value) {
                const int target = value > v_->hPrev ? std::min(start + h->sectionSize(c), sb->maximum()) : start;
                if (target != value) {
                    sb->setValue(target);
                    return;
                }
            }
        }
        v_->hPrev = value;
        v_->top->horizontalScrollBar()->setValue(value);
        if (!syncing_) emit scrolled();
    });
    connect(v_->main->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        v_->left->verticalScrollBar()->setValue(value);
        if (!syncing_) emit scrolled();
    });
    connect(v_->main->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { onViewSelection(); });
    connect(v_->main->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { onViewSelection(); });

    boldFont_ = font();
    boldFont_.setBold(true);
    underlineFont_ = font();
    underlineFont_.setUnderline(true);
    boldUnderlineFont_ = boldFont_;
    boldUnderlineFont_.setUnderline(true);

    // A new grid has 2 rows and 2 columns, one fixed of each.
    setCols(2);
    setRows(2);
    setFixedRows(1);
    setFixedCols(1);
    row_ = rowSel_ = 1;
    col_ = colSel_ = 1;
    sync();
}

FlexGrid::~FlexGrid() = default;

FlexGrid* FlexGrid::of(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* g = qobject_cast<FlexGrid*>(w)) return g;
    return nullptr;
}

QTableView* FlexGrid::view() const { return v_->main; }

// ---------------------------------------------------------------- checks and marks

void FlexGrid::checkCell(int r, int c) const {
    if (r < 0 || r >= rows() || c < 0 || c >= cols())
        throw KpxError(ErrSubscript, QStringLiteral("Subscript out of range"), QStringLiteral("FlexGrid"));
}

void FlexGrid::checkCapacity(qint64 r, qint64 c) const {
    if (r < 0 || c < 0)
        throw KpxError(ErrSubscript, QStringLiteral("Subscript out of range"), QStringLiteral("FlexGrid"));
    if (r > maxRows_ || r * c > kMaxCells) throw capacityError();
}

void FlexGrid::scheduleSync() {
    if (syncQueued_) return;
    syncQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { if (syncQueued_) sync(); }, Qt::QueuedConnection);
}
void FlexGrid::markData() { dataDirty_ = true; scheduleSync(); }
void FlexGrid::markStructure() { structureDirty_ = true; dataDirty_ = true; scheduleSync(); }
void FlexGrid::markColumns() { columnsDirty_ = true; scheduleSync(); }

// ---------------------------------------------------------------- size

void FlexGrid::setRows(int n) {
    checkCapacity(n, cols());
    if (n < rows()) {
        appendOnly_ = false;
        shrunkRows_ = shrunkRows_ < 0 ? n : std::min(shrunkRows_, n);
    }
    store_.resize(n, cols());
    fixedRows_ = std::min(fixedRows_, n);
    const int last = std::max(0, n - 1);
    row_ = std::min(row_, last);
    rowSel_ = std::min(rowSel_, last);
    markStructure();
    selectionDirty_ = true;
}

void FlexGrid::setCols(int n) {
    checkCapacity(rows(), n);
    if (n < cols()) shrunkCols_ = shrunkCols_ < 0 ? n : std::min(shrunkCols_, n);
    store_.resize(rows(), n);
    colWidths_.resize(n, kDefaultColWidth);
    colAlign_.resize(n, -1);
    mergeColFlags_.resize(n, false);
    fixedCols_ = std::min(fixedCols_, n);
    const int last = std::max(0, n - 1);
    col_ = std::min(col_, last);
    colSel_ = std::min(colSel_, last);
    appendOnly_ = false;
    columnsDirty_ = true;
    markStructure();
    selectionDirty_ = true;
}

void FlexGrid::setFixedRows(int n) {
    if (n < 0 || n > rows())
        throw KpxError(ErrSubscript, QStringLiteral("Invalid FixedRows value"), QStringLiteral("FlexGrid"));
    fixedRows_ = n;
    if (row_ < n && n < rows()) row_ = rowSel_ = n;
    markStructure();
    selectionDirty_ = true;
}

void FlexGrid::setFixedCols(int n) {
    if (n < 0 || n > cols())
        throw KpxError(ErrSubscript, QStringLiteral("Invalid FixedCols value"), QStringLiteral("FlexGrid"));
    fixedCols_ = n;
    if (col_ < n && n < cols()) col_ = colSel_ = n;
    columnsDirty_ = true;
    markStructure();
    selectionDirty_ = true;
}

// ---------------------------------------------------------------- cells

QString FlexGrid::textMatrix(int r, int c) const {
    checkCell(r, c);
    return store_.text(r, c);
}

void FlexGrid::setTextMatrix(int r, int c, const QString& text) {
    checkCell(r, c);
    store_.setText(r, c, text);
    markData();
}

void FlexGrid::addItem(const QString& text, int index) {
    const int n = rows();
    if (index < 0) index = n;
    if (index > n) throw KpxError(ErrSubscript, QStringLiteral("Subscript out of range"), QStringLiteral("FlexGrid"));
    checkCapacity(qint64(n) + 1, cols());
    if (index == n) {
        store_.resize(n + 1, cols());
    } else {
        store_.insertRow(index);
        appendOnly_ = false;
    }
    const int nc = cols();
    qsizetype from = 0;
    for (int c = 0; c < nc && !text.isEmpty(); ++c) {
        const qsizetype tab = text.indexOf(QLatin1Char('\t'), from);
        const QStringView part = QStringView(text).mid(from, tab < 0 ? -1 : tab - from);
        if (!part.isEmpty()) store_.setText(index, c, part);
        if (tab < 0) break;
        from = tab + 1;
    }
    markStructure();
}

int FlexGrid::appendRow(const QAnyStringView* texts, int count) {
    const int n = rows(), nc = cols();
    checkCapacity(qint64(n) + 1, nc);
    store_.resize(n + 1, nc);
    try {
        for (int c = 0; c < std::min(count, nc); ++c)
            if (!texts[c].isEmpty()) store_.setText(n, c, texts[c]);
    } catch (...) {
        store_.resize(n, nc);
        throw;
    }
    markStructure();
    return n;
}

void FlexGrid::writeCell(int r, int c, QAnyStringView text, int alignment, bool bold) {
    checkCell(r, c);
    row_ = rowSel_ = r;
    col_ = colSel_ = c;
    selectionDirty_ = true;
    FlexCellStore::Style s = store_.style(r, c);
    s.align = int8_t(std::clamp(alignment, 0, 9));
    if (bold) s.bold = true;
    store_.setStyle(r, c, s);
    store_.setText(r, c, text);
    markData();
}

void FlexGrid::removeItem(int r) {
    checkCell(r, 0);
    store_.removeRow(r);
    appendOnly_ = false;
    shrunkRows_ = shrunkRows_ < 0 ? rows() : std::min(shrunkRows_, rows());
    fixedRows_ = std::min(fixedRows_, rows());
    const int last = std::max(0, rows() - 1);
    row_ = std::min(row_, last);
    rowSel_ = std::min(rowSel_, last);
    markStructure();
    selectionDirty_ = true;
}

void FlexGrid::clear() {
    store_.clearCells();
    markData();
}

void FlexGrid::setRow(int r) {
    checkCell(r, 0);
    row_ = rowSel_ = r;
    colSel_ = col_;
    selectionDirty_ = true;
    scheduleSync();
}

void FlexGrid::setCol(int c) {
    checkCell(0, c);
    col_ = colSel_ = c;
    rowSel_ = row_;
    selectionDirty_ = true;
    scheduleSync();
}

void FlexGrid::setRowSel(int r) {
    checkCell(r, 0);
    rowSel_ = r;
    selectionDirty_ = true;
    scheduleSync();
}

void FlexGrid::setColSel(int c) {
    checkCell(0, c);
    colSel_ = c;
    selectionDirty_ = true;
    scheduleSync();
}

int FlexGrid::colWidth(int c) const {
    checkCell(0, c);
    return colWidths_[c];
}

void FlexGrid::setColWidth(int c, int twips) {
    checkCell(0, c);
    if (twips < 0) twips = kDefaultColWidth;
    if (colWidths_[c] == twips) return;
    colWidths_[c] = twips;
    markColumns();
}

int FlexGrid::rowHeight(int r) const {
    checkCell(r, 0);
    const auto it = rowHeights_.find(r);
    return it == rowHeights_.end() ? kDefaultRowHeight : it->second;
}

void FlexGrid::setRowHeight(int r, int twips) {
    checkCell(r, 0);
    if (twips < 0 || twips == kDefaultRowHeight) rowHeights_.erase(r);
    else rowHeights_[r] = twips;
    if (r < model_->shownRows_) {
        const int h = rowHeight(r) / kTwipsPerPixel;
        v_->main->setRowHeight(r, h);
        v_->left->setRowHeight(r, h);
        if (r < fixedModel_->shownRows_) {
            v_->top->setRowHeight(r, h);
            v_->corner->setRowHeight(r, h);
        }
    }
    markStructure();
}

int FlexGrid::colAlignment(int c) const {
    checkCell(0, c);
    return colAlign_[c] < 0 ? 9 : colAlign_[c];
}

void FlexGrid::setColAlignment(int c, int alignment) {
    checkCell(0, c);
    colAlign_[c] = int8_t(std::clamp(alignment, 0, 9));
    markData();
}

FlexCellStore::Style FlexGrid::currentStyle() const {
    checkCell(row_, col_);
    return store_.style(row_, col_);
}

void FlexGrid::setCurrentStyle(const FlexCellStore::Style& s) {
    store_.setStyle(row_, col_, s);
    markData();
}

int FlexGrid::cellAlignmentAt(int r, int c) const {
    checkCell(r, c);
    const int a = store_.style(r, c).align;
    return a >= 0 ? a : colAlignment(c);
}
bool FlexGrid::cellFontBoldAt(int r, int c) const {
    checkCell(r, c);
    return store_.style(r, c).bold;
}
int FlexGrid::cellForeColorAt(int r, int c) const {
    checkCell(r, c);
    const int f = store_.style(r, c).fore;
    return f >= 0 ? f : 0;
}

void FlexGrid::setCellAlignmentAt(int r, int c, int alignment) {
    checkCell(r, c);
    FlexCellStore::Style s = store_.style(r, c);
    s.align = int8_t(std::clamp(alignment, 0, 9));
    store_.setStyle(r, c, s);
    markData();
}

void FlexGrid::setCellFontBoldAt(int r, int c, bool on) {
    checkCell(r, c);
    FlexCellStore::Style s = store_.style(r, c);
    s.bold = on;
    store_.setStyle(r, c, s);
    markData();
}

int FlexGrid::cellAlignment() const { return cellAlignmentAt(row_, col_); }
void FlexGrid::setCellAlignment(int a) {
    auto s = currentStyle();
    s.align = int8_t(std::clamp(a, 0, 9));
    setCurrentStyle(s);
}
bool FlexGrid::cellFontBold() const { return cellFontBoldAt(row_, col_); }
void FlexGrid::setCellFontBold(bool on) {
    auto s = currentStyle();
    s.bold = on;
    setCurrentStyle(s);
}
bool FlexGrid::cellFontUnderline() const { return currentStyle().underline; }
void FlexGrid::setCellFontUnderline(bool on) {
    auto s = currentStyle();
    s.underline = on;
    setCurrentStyle(s);
}
int FlexGrid::cellForeColor() const { return cellForeColorAt(row_, col_); }
void FlexGrid::setCellForeColor(int colour) {
    auto s = currentStyle();
    s.fore = colour & 0xFFFFFF;
    setCurrentStyle(s);
}
int FlexGrid::cellBackColor() const {
    const int b = currentStyle().back;
    if (b >= 0) return b;
    return (row_ < fixedRows_ || col_ < fixedCols_) ? 0xF0F0F0 : 0xFFFFFF;
}
void FlexGrid::setCellBackColor(int colour) {
    auto s = currentStyle();
    s.back = colour & 0xFFFFFF;
    setCurrentStyle(s);
}

QVariant FlexGrid::cellData(int r, int c, int role) const {
    switch (role) {
    case Qt::DisplayRole:
        return store_.text(r, c);
    case Qt::TextAlignmentRole: {
        int a = store_.style(r, c).align;
        if (a < 0) a = colAlign_[c];
        if (a < 0 || a == 9) {
            double d;
            a = parseNumber(store_.text(r, c), gDecimalPoint, &d) ? 7 : 1;
        }
        return QVariant::fromValue(qtAlignment(a));
    }
    case Qt::FontRole: {
        const auto& s = store_.style(r, c);
        if (s.bold && s.underline) return boldUnderlineFont_;
        if (s.bold) return boldFont_;
        if (s.underline) return underlineFont_;
        return QVariant();
    }
    case Qt::ForegroundRole: {
        const int f = store_.style(r, c).fore;
        return f >= 0 ? QVariant(fromBgr(f)) : QVariant();
    }
    case Qt::BackgroundRole: {
        const int b = store_.style(r, c).back;
        if (b >= 0) return fromBgr(b);
        if (r < fixedRows_ || c < fixedCols_) return QColor(0xF0, 0xF0, 0xF0);
        return QVariant();
    }
    default:
        return QVariant();
    }
}

// ---------------------------------------------------------------- sort

void FlexGrid::setSort(int code) {
    if (code <= 0 || code > 8) return;
    int r1 = std::min(row_, rowSel_), r2 = std::max(row_, rowSel_);
    if (r1 == r2) {
        r1 = fixedRows_;
        r2 = rows() - 1;
    }
    r1 = std::max(r1, fixedRows_);
    if (r2 <= r1) return;
    const int c1 = std::min(col_, colSel_), c2 = std::max(col_, colSel_);
    const int nk = c2 - c1 + 1, n = r2 - r1 + 1;
    const bool numeric = code == 3 || code == 4;
    const bool generic = code == 1 || code == 2;
    const bool descending = code % 2 == 0;
    const Qt::CaseSensitivity cs = (code == 7 || code == 8) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    struct Key {
        double num = 0;
        bool isNum = false;
        QString text;
    };
    std::vector<Key> keys(size_t(n) * nk);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < nk; ++k) {
            Key& key = keys[size_t(i) * nk + k];
            const QString t = store_.text(r1 + i, c1 + k);
            key.isNum = parseNumber(t, gDecimalPoint, &key.num);
            if (!key.isNum) key.num = 0;
            if (!numeric) key.text = t;
        }
    auto cmpKey = [&](const Key& a, const Key& b) -> int {
        if (numeric) return a.num < b.num ? -1 : a.num > b.num ? 1 : 0;
        if (generic) {
            if (a.isNum != b.isNum) return a.isNum ? -1 : 1;
            if (a.isNum) return a.num < b.num ? -1 : a.num > b.num ? 1 : 0;
        }
        return QString::compare(a.text, b.text, cs);
    };
    std::vector<int> perm(n);
    for (int i = 0; i < n; ++i) perm[i] = i;
    std::stable_sort(perm.begin(), perm.end(), [&](int x, int y) {
        for (int k = 0; k < nk; ++k) {
            const int d = cmpKey(keys[size_t(x) * nk + k], keys[size_t(y) * nk + k]);
            if (d) return descending ? d > 0 : d < 0;
        }
        return false;
    });
    for (int& p : perm) p += r1;
    store_.permute(r1, perm);
    markData();
}

// ---------------------------------------------------------------- merge

void FlexGrid::setMergeCells(int mode) {
    mergeCells_ = std::clamp(mode, 0, 4);
    markData();
}

bool FlexGrid::mergeRow(int r) const {
    checkCell(r, 0);
    return std::find(mergeRowFlags_.begin(), mergeRowFlags_.end(), r) != mergeRowFlags_.end();
}

void FlexGrid::setMergeRow(int r, bool on) {
    checkCell(r, 0);
    auto it = std::find(mergeRowFlags_.begin(), mergeRowFlags_.end(), r);
    if (on && it == mergeRowFlags_.end()) mergeRowFlags_.push_back(r);
    if (!on && it != mergeRowFlags_.end()) mergeRowFlags_.erase(it);
    markData();
}

bool FlexGrid::mergeCol(int c) const {
    checkCell(0, c);
    return mergeColFlags_[c];
}

void FlexGrid::setMergeCol(int c, bool on) {
    checkCell(0, c);
    mergeColFlags_[c] = on;
    markData();
}

namespace {
// The merged blocks of the fixed rows, as rectangles (x = column, y = row).
std::vector<QRect> mergeBlocks(const FlexGrid& g, const std::vector<int>& mergeRows) {
    std::vector<QRect> out;
    const int mode = g.mergeCells(), fr = g.fixedRows(), nc = g.cols();
    if (mode <= 0 || fr <= 0 || nc <= 0) return out;
    const bool restrictRows = mode == 2 || mode == 4, restrictCols = mode == 3 || mode == 4;
    // owner[r][c]: index into out of the block a cell belongs to, or -1.
    std::vector<std::vector<int>> owner(fr, std::vector<int>(nc, -1));
    auto text = [&](int r, int c) { return g.textMatrix(r, c); };
    for (int r = 0; r < fr; ++r) {
        const bool rowMerges = std::find(mergeRows.begin(), mergeRows.end(), r) != mergeRows.end();
        int c = 0;
        while (c < nc) {
            int e = c;
            const QString t = text(r, c);
            if (rowMerges && !t.isEmpty()) {
                while (e + 1 < nc && text(r, e + 1) == t &&
                       (!restrictRows || r == 0 ||
                        (owner[r - 1][e] >= 0 && owner[r - 1][e] == owner[r - 1][e + 1])))
                    ++e;
            }
            // Down the column: the same run in the row above, equal text.
            int joined = -1;
            if (r > 0 && !t.isEmpty()) {
                const int o = owner[r - 1][c];
                if (o >= 0) {
                    const QRect& b = out[o];
                    bool ok = b.left() == c && b.right() == e && b.bottom() == r - 1 && text(r - 1, c) == t;
                    for (int k = c; ok && k <= e; ++k) ok = g.mergeCol(k);
                    if (ok && restrictCols && c > 0) {
                        const int lo = owner[r][c - 1], up = owner[r - 1][c - 1];
                        ok = lo >= 0 && lo == up;
                    }
                    if (ok) joined = o;
                }
            }
            if (joined >= 0) {
                out[joined].setBottom(r);
            } else {
                out.push_back(QRect(c, r, e - c + 1, 1));
                joined = int(out.size() - 1);
            }
            for (int k = c; k <= e; ++k) owner[r][k] = joined;
            c = e + 1;
        }
    }
    std::vector<QRect> blocks;
    for (const QRect& b : out)
        if (b.width() > 1 || b.height() > 1) blocks.push_back(b);
    return blocks;
}
} // namespace

QRect FlexGrid::mergedRange(int r, int c) const {
    checkCell(r, c);
    for (const QRect& b : mergeBlocks(*this, mergeRowFlags_))
        if (b.contains(c, r)) return b;
    return QRect(c, r, 1, 1);
}

// ---------------------------------------------------------------- format string

void FlexGrid::setFormatString(const QString& s) {
    formatString_ = s;
    const QString colsPart = s.section(QLatin1Char(';'), 0, 0);
    const QStringList parts = colsPart.split(QLatin1Char('|'));
    if (cols() != parts.size()) setCols(int(parts.size()));
    if (rows() < 1) setRows(1);
    for (int c = 0; c < parts.size(); ++c) {
        QString t = parts[c];
        int align = -1;
        if (t.startsWith(QLatin1Char('<'))) align = 1;
        else if (t.startsWith(QLatin1Char('^'))) align = 4;
        else if (t.startsWith(QLatin1Char('>'))) align = 7;
        if (align >= 0) {
            t.remove(0, 1);
            setColAlignment(c, align);
        }
        setTextMatrix(0, c, t);
        if (!t.isEmpty()) setColWidth(c, textWidthTwips(t) + 8 * kTwipsPerPixel);
    }
}

int FlexGrid::textWidthTwips(const QString& text) const {
    return QFontMetrics(font()).horizontalAdvance(text) * kTwipsPerPixel;
}

// ---------------------------------------------------------------- views

void FlexGrid::setRedraw(bool on) {
    redraw_ = on;
    for (QTableView* v : {static_cast<QTableView*>(v_->main), static_cast<QTableView*>(v_->top),
                          static_cast<QTableView*>(v_->left), static_cast<QTableView*>(v_->corner)})
        v->setUpdatesEnabled(on);
    if (on) {
        dataDirty_ = true;
        sync();
    }
}

void FlexGrid::sync() {
    if (syncing_) return;
    syncQueued_ = false;
    syncing_ = true;
    // Rows or columns taken away up to the first one shown bring the grid
    // back to its start (a new result is shown from its top); otherwise it
    // stays where it was scrolled.
    const bool backToTop = shrunkRows_ >= 0 && shrunkRows_ <= v_->main->rowAt(0);
    const bool backToLeft = shrunkCols_ >= 0 && shrunkCols_ <= v_->main->columnAt(0);
    shrunkRows_ = shrunkCols_ = -1;
    if (structureDirty_) {
        const int nr = rows(), nc = cols();
        if (appendOnly_ && nc == model_->shownCols_ && nr >= model_->shownRows_) {
            if (nr > model_->shownRows_) {
                model_->beginInsertRows(QModelIndex(), model_->shownRows_, nr - 1);
                model_->shownRows_ = nr;
                model_->endInsertRows();
            }
        } else {
            model_->beginResetModel();
            model_->shownRows_ = nr;
            model_->shownCols_ = nc;
            model_->endResetModel();
        }
        fixedModel_->beginResetModel();
        fixedModel_->shownRows_ = std::min(fixedRows_, nr);
        fixedModel_->shownCols_ = nc;
        fixedModel_->endResetModel();
        applyRows();
        columnsDirty_ = true;
        selectionDirty_ = true;
        structureDirty_ = false;
        appendOnly_ = true;
    }
    if (columnsDirty_) applyColumns();
    if (dataDirty_) applyMerges();
    if (selectionDirty_) applySelection();
    if (backToTop) v_->main->verticalScrollBar()->setValue(0);
    if (backToLeft) v_->main->horizontalScrollBar()->setValue(0);
    layoutViews();
    if (dataDirty_ && redraw_) {
        for (QTableView* v : {static_cast<QTableView*>(v_->main), static_cast<QTableView*>(v_->top),
                              static_cast<QTableView*>(v_->left), static_cast<QTableView*>(v_->corner)})
            v->viewport()->update();
    }
    dataDirty_ = false;
    syncing_ = false;
}

void FlexGrid::applyRows() {
    const int nr = rows();
    const int upto = std::min(nr, std::max(hiddenFixedRows_, fixedRows_) + 1);
    for (int r = 0; r < upto; ++r) {
        v_->main->setRowHidden(r, r < fixedRows_);
        v_->left->setRowHidden(r, r < fixedRows_);
    }
    hiddenFixedRows_ = fixedRows_;
    const int px = kDefaultRowHeight / kTwipsPerPixel;
    for (int r = 0; r < std::min(nr, fixedRows_); ++r) {
        v_->top->setRowHeight(r, px);
        v_->corner->setRowHeight(r, px);
    }
    for (const auto& [r, tw] : rowHeights_) {
        if (r >= nr) break;
        const int h = tw / kTwipsPerPixel;
        v_->main->setRowHeight(r, h);
        v_->left->setRowHeight(r, h);
        if (r < fixedRows_) {
            v_->top->setRowHeight(r, h);
            v_->corner->setRowHeight(r, h);
        }
    }
    int topH = 0;
    for (int r = 0; r < std::min(nr, fixedRows_); ++r) topH += rowHeight(r) / kTwipsPerPixel;
    v_->topH = topH;
}

void FlexGrid::applyColumns() {
    columnsDirty_ = false;
    const int nc = cols();
    int leftW = 0;
    for (int c = 0; c < nc; ++c) {
        const int px = colWidths_[c] / kTwipsPerPixel;
        const bool fixed = c < fixedCols_;
        const bool zero = px <= 0;
        for (QTableView* v : {static_cast<QTableView*>(v_->main), static_cast<QTableView*>(v_->top)}) {
            v->setColumnHidden(c, fixed || zero);
            if (!fixed && !zero) v->setColumnWidth(c, px);
        }
        for (QTableView* v : {static_cast<QTableView*>(v_->left), static_cast<QTableView*>(v_->corner)}) {
            v->setColumnHidden(c, !fixed || zero);
            if (fixed && !zero) v->setColumnWidth(c, px);
        }
        if (fixed && !zero) leftW += px;
    }
    v_->leftW = leftW;
}

void FlexGrid::applyMerges() {
    v_->top->clearSpans();
    v_->corner->clearSpans();
    for (const QRect& b : mergeBlocks(*this, mergeRowFlags_)) {
        // A block that crosses from the key columns into the others is
        // shown as two blocks, one on each side.
        if (b.left() < fixedCols_) {
            const int right = std::min(b.right(), fixedCols_ - 1);
            if (right > b.left() || b.height() > 1)
                v_->corner->setSpan(b.top(), b.left(), b.height(), right - b.left() + 1);
        }
        if (b.right() >= fixedCols_) {
            const int left = std::max(b.left(), fixedCols_);
            if (b.right() > left || b.height() > 1)
                v_->top->setSpan(b.top(), left, b.height(), b.right() - left + 1);
        }
    }
}

void FlexGrid::applySelection() {
    selectionDirty_ = false;
    QItemSelectionModel* sm = v_->main->selectionModel();
    const int r1 = std::max(std::min(row_, rowSel_), fixedRows_), r2 = std::min(std::max(row_, rowSel_), rows() - 1);
    const int c1 = std::max(std::min(col_, colSel_), fixedCols_), c2 = std::min(std::max(col_, colSel_), cols() - 1);
    if (r1 > r2 || c1 > c2) {
        sm->clear();
        return;
    }
    const int cr = std::clamp(rowSel_, r1, r2), cc = std::clamp(colSel_, c1, c2);
    // A current cell set from code never scrolls the grid (the view would
    // bring it into sight): only TopRow, LeftCol and the user do.
    QScrollBar* hb = v_->main->horizontalScrollBar();
    QScrollBar* vb = v_->main->verticalScrollBar();
    const int h = hb->value(), v = vb->value();
    sm->setCurrentIndex(model_->index(cr, cc), QItemSelectionModel::NoUpdate);
    sm->select(QItemSelection(model_->index(r1, c1), model_->index(r2, c2)), QItemSelectionModel::ClearAndSelect);
    hb->setValue(h);
    vb->setValue(v);
}

void FlexGrid::onViewSelection() {
    if (syncing_) return;
    QItemSelectionModel* sm = v_->main->selectionModel();
    const QModelIndex cur = sm->currentIndex();
    if (!cur.isValid()) return;
    int top = cur.row(), bottom = cur.row(), left = cur.column(), right = cur.column();
    for (const QItemSelectionRange& range : sm->selection()) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    rowSel_ = cur.row();
    colSel_ = cur.column();
    row_ = cur.row() == top ? bottom : top;
    col_ = cur.column() == left ? right : left;
}

void FlexGrid::setBigSelection(int r1, int c1, int r2, int c2) {
    row_ = r1;
    col_ = c1;
    rowSel_ = r2;
    colSel_ = c2;
    selectionDirty_ = true;
    sync();
}

void FlexGrid::layoutViews() {
    // The fixed rows and columns are views of their own beside the main
    // view, which holds the scroll bars; they follow its scrolling.
    FlexView* m = v_->main;
    const int lw = v_->leftW, th = v_->topH;
    const QRect main(lw, th, std::max(0, width() - lw), std::max(0, height() - th));
    if (m->geometry() != main) m->setGeometry(main);
    const QRect vp = m->viewport()->geometry().translated(main.topLeft());
    v_->corner->setGeometry(0, 0, lw, th);
    v_->top->setGeometry(vp.x(), 0, vp.width(), th);
    v_->left->setGeometry(0, vp.y(), lw, vp.height());
    v_->corner->setVisible(lw > 0 && th > 0);
    v_->top->setVisible(th > 0);
    v_->left->setVisible(lw > 0);
    v_->top->horizontalScrollBar()->setValue(m->horizontalScrollBar()->value());
    v_->left->verticalScrollBar()->setValue(m->verticalScrollBar()->value());
}

void FlexGrid::resizeEvent(QResizeEvent*) { layoutViews(); }

int FlexGrid::leftCol() {
    sync();
    const int c = v_->main->columnAt(0);
    return c < 0 ? fixedCols_ : c;
}

void FlexGrid::setLeftCol(int c) {
    checkCell(0, c);
    sync();
    v_->main->horizontalScrollBar()->setValue(v_->main->horizontalHeader()->sectionPosition(std::max(c, fixedCols_)));
}

int FlexGrid::topRow() {
    sync();
    const int r = v_->main->rowAt(0);
    return r < 0 ? fixedRows_ : r;
}

void FlexGrid::setTopRow(int r) {
    checkCell(r, 0);
    sync();
    v_->main->verticalScrollBar()->setValue(v_->main->verticalHeader()->sectionPosition(std::max(r, fixedRows_)));
}

QPoint FlexGrid::cellAt(const QPoint& pos) {
    sync();
    for (QTableView* v : {static_cast<QTableView*>(v_->corner), static_cast<QTableView*>(v_->top),
                          static_cast<QTableView*>(v_->left), static_cast<QTableView*>(v_->main)}) {
        if (!v->isVisible()) continue;
        const QPoint p = v->viewport()->mapFrom(this, pos);
        if (!v->viewport()->rect().contains(p)) continue;
        const QModelIndex i = v->indexAt(p);
        return i.isValid() ? QPoint(i.column(), i.row()) : QPoint(-1, -1);
    }
    return QPoint(-1, -1);
}

QRect FlexGrid::cellRect(int r, int c) {
    checkCell(r, c);
    sync();
    const bool fr = r < fixedRows_, fc = c < fixedCols_;
    QTableView* v = fr ? (fc ? static_cast<QTableView*>(v_->corner) : v_->top)
                       : (fc ? static_cast<QTableView*>(v_->left) : v_->main);
    const QRect rr = v->visualRect(v->model()->index(r, c));
    if (rr.isEmpty()) return QRect();
    return QRect(v->viewport()->mapTo(this, rr.topLeft()), rr.size()).intersected(rect());
}

bool FlexGrid::eventFilter(QObject* o, QEvent* e) {
    if (o == v_->main) {
        if (e->type() == QEvent::FocusIn) emit gotFocus();
        else if (e->type() == QEvent::FocusOut) emit lostFocus();
        return false;
    }
    auto* vp = qobject_cast<QWidget*>(o);
    if (!vp) return false;
    const auto type = e->type();
    if (type == QEvent::Resize && o == v_->main->viewport()) {
        if (!syncing_) layoutViews();
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
        return false;
    auto* me = static_cast<QMouseEvent*>(e);
    QTableView* view = qobject_cast<QTableView*>(vp->parentWidget());
    if (!view) return false;
    const QModelIndex idx = view->indexAt(me->position().toPoint());
    mouseRow_ = idx.isValid() ? idx.row() : -1;
    mouseCol_ = idx.isValid() ? idx.column() : -1;
    if (type == QEvent::MouseButtonPress) {
        pressed_ = true;
        if (view != v_->main) {
            // A click on a heading selects its column; on a key cell, its row.
            v_->main->setFocus(Qt::MouseFocusReason);
            if (idx.isValid()) {
                if (view == v_->top && rows() > fixedRows_)
                    setBigSelection(fixedRows_, idx.column(), rows() - 1, idx.column());
                else if (view == v_->left && cols() > fixedCols_)
                    setBigSelection(idx.row(), fixedCols_, idx.row(), cols() - 1);
            }
        }
    } else if (type == QEvent::MouseButtonRelease) {
        if (pressed_) {
            pressed_ = false;
            emit clicked();
        }
    } else if (type == QEvent::MouseButtonDblClick) {
        emit doubleClicked();
    }
    return false;
}

} // namespace kpx
