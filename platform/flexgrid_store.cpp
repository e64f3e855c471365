// FlexGrid's cell store: the texts and styles of every cell, kept compact
// (texts in large arena chunks, one 32-bit reference per cell, a small
// style index where a row block has formatting) so that grids of a million
// rows stay small and fast to fill. FlexGrid owns one; its views read it.

#include "flexgrid_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace kpx {

using namespace flexgrid_detail;

// ---------------------------------------------------------------- store

namespace {
constexpr int kBlockShift = 10;
constexpr int kBlockRows = 1 << kBlockShift;
constexpr int kChunkShift = 22;               // 4 MiB chunks
constexpr uint32_t kChunkBytes = 1u << kChunkShift;
constexpr uint32_t kMaxChunks = 1u << (31 - kChunkShift);
constexpr uint32_t kInline = 0x80000000u;
constexpr size_t kSharedMax = 32;             // longest text shared between cells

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

// UTF-8 length of a text not all ASCII (lone surrogates count as U+FFFD).
size_t utf8LengthOfWide(QStringView t) {
    size_t n = 0;
    const char16_t* p = t.utf16();
    const qsizetype len = t.size();
    for (qsizetype i = 0; i < len; ++i) {
        const char16_t ch = p[i];
        if (ch < 0x80) n += 1;
        else if (ch < 0x800) n += 2;
        else if (QChar::isHighSurrogate(ch) && i + 1 < len && QChar::isLowSurrogate(p[i + 1])) { n += 4; ++i; }
        else n += 3;
    }
    return n;
}

// A text not all ASCII in UTF-8.
char* encodeWideUtf8(QStringView t, char* out) {
    const char16_t* p = t.utf16();
    const qsizetype len = t.size();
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
    lastText_ = 0;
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

QByteArrayView FlexCellStore::utf8(int row, int col, char* scratch) const {
    const uint32_t v = ref(row, col);
    if (!v) return QByteArrayView();
    if (v & kInline) {
        scratch[0] = char(v & 0xFF);
        scratch[1] = char((v >> 8) & 0xFF);
        scratch[2] = char((v >> 16) & 0xFF);
        return QByteArrayView(scratch, (v >> 24) & 0x7F);
    }
    uint32_t len;
    const char* p = readLength(chunks_[v >> kChunkShift].get() + (v & (kChunkBytes - 1)), &len);
    return QByteArrayView(p, qsizetype(len));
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
                len = ascii16 ? size_t(v.size()) : utf8LengthOfWide(v);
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
                if (!ascii16) return encodeWideUtf8(v, out);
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
    // A fill writes the same text cell after cell ("0,00" down a column of
    // months without movement): the cells share the one copy stored last.
    // Live bytes are counted per cell (see setText), so a shared copy is
    // counted as often as it is used.
    if (lastText_ && len == lastTextLen_ && len <= kSharedMax) {
        char b[kSharedMax];
        encode(b);
        const char* held = chunks_[lastText_ >> kChunkShift].get() + (lastText_ & (kChunkBytes - 1)) + 1;
        size_t i = 0;
        while (i < len && b[i] == held[i]) ++i;
        if (i == len) {
            arenaLive_ += len + 1;
            return lastText_;
        }
    }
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
    // Only texts whose length takes one byte are shared (their size is then
    // len + 1 wherever they are counted).
    if (len <= kSharedMax) {
        lastText_ = ref;
        lastTextLen_ = uint32_t(len);
    } else {
        lastText_ = 0;
    }
    return ref;
}

void FlexCellStore::setText(int row, int col, QAnyStringView t) { putRef(row, col, storeText(t)); }

void FlexCellStore::shareText(int fromRow, int fromCol, int row, int col) {
    const uint32_t v = ref(fromRow, fromCol);
    // Live bytes are counted per cell, a shared copy as often as it is used.
    if (v && !(v & kInline)) arenaLive_ += arenaSize(chunks_, v);
    putRef(row, col, v);
}

void FlexCellStore::putRef(int row, int col, uint32_t now) {
    uint32_t& r = ref(row, col);
    const uint32_t old = r;
    if (old && !(old & kInline)) arenaLive_ -= arenaSize(chunks_, old);
    r = now;
    // Texts rewritten many times leave dead bytes: rebuild when they dominate
    // (shared texts count once per cell, so the live bytes may pass the used).
    const size_t dead = arenaUsed_ > arenaLive_ ? arenaUsed_ - arenaLive_ : 0;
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

} // namespace kpx
