#pragma once
// FlexGrid: the one grid of the programs (result grids, totals grids, pick
// lists, drill-downs), on Qt's model/view with a compact cell store.
//
// Coordinates are those of the whole grid: row 0 and column 0 are the first
// fixed (heading/key) row and column when there are fixed ones. Widths and
// heights are in twips at a fixed 15 twips per pixel (96 dpi), so they are
// the same on every station; a width of 0 hides a column.
//
// Members, by the name the screens know them:
//   Rows, Cols               rows() / setRows(n), cols() / setCols(n)
//   FixedRows, FixedCols     fixedRows() / setFixedRows(n), fixedCols() / setFixedCols(n)
//   TextMatrix(r, c)         textMatrix(r, c) / setTextMatrix(r, c, text)
//   Row, Col, Text           row() / setRow(r), col() / setCol(c), text() / setText(t)
//                            (setting Row or Col collapses the selection to the current cell
//                            and never scrolls: only TopRow, LeftCol and the user do; rows
//                            or columns removed up to the first one shown scroll back to the start)
//   RowSel, ColSel           rowSel() / setRowSel(r), colSel() / setColSel(c)
//   ColWidth(c)              colWidth(c) / setColWidth(c, twips)   (0 hides)
//   RowHeight(r)             rowHeight(r) / setRowHeight(r, twips) (default 240)
//   ColAlignment(c)          colAlignment(c) / setColAlignment(c, a)
//   CellAlignment            cellAlignment() / setCellAlignment(a)  (current cell)
//   CellFontBold             cellFontBold() / setCellFontBold(b)
//   CellFontUnderline        cellFontUnderline() / setCellFontUnderline(b)
//   CellForeColor            cellForeColor() / setCellForeColor(colour)  (0xBBGGRR, 255 = red)
//   CellBackColor            cellBackColor() / setCellBackColor(colour)
//   CellWidth                cellWidth()  (twips, of the current cell's column)
//   Sort                     setSort(code)
//   MergeCells               mergeCells() / setMergeCells(mode)
//   MergeRow(r), MergeCol(c) mergeRow(r) / setMergeRow(r, b), mergeCol(c) / setMergeCol(c, b)
//   FormatString             formatString() / setFormatString(s)
//   MouseRow, MouseCol       mouseRow(), mouseCol()
//   LeftCol, TopRow          leftCol() / setLeftCol(c), topRow() / setTopRow(r)
//   Redraw                   redraw() / setRedraw(b)
//   AddItem, RemoveItem      addItem(text[, index]), removeItem(r)
//   Clear                    clear()
//   Enabled, Visible, Width, SetFocus   those of QWidget (width() in pixels;
//                            widthTwips() in twips)
// Events: clicked() (Click), doubleClicked() (DblClick), scrolled() (Scroll),
// gotFocus(), lostFocus().
//
// Alignment codes (named in cell_alignment.h): 0 left-top, 1 left-centre, 2 left-bottom, 3 centre-top,
// 4 centre-centre, 5 centre-bottom, 6 right-top, 7 right-centre,
// 8 right-bottom, 9 general (texts left, numbers right; the default).
//
// Sort codes: 0 none; 1/2 generic ascending/descending (cells that read as
// numbers come first, in numeric order; other texts after them, ignoring
// case); 3/4 numeric ascending/descending (a text that is no number counts
// as 0); 5/6 text ignoring case; 7/8 text, case sensitive. The rows sorted
// are Row..RowSel when they differ, otherwise every non-fixed row; the key
// columns are Col..ColSel, compared left to right. Equal keys keep their
// order. Numbers are read with numberDecimalPoint() (default ","; "." is
// then the group separator).
//
// Merging: with MergeCells 1..4, equal adjacent non-empty texts of the fixed
// rows are joined: across the columns of a row whose MergeRow is set, and down the
// fixed rows of a column whose MergeCol is set. Modes 2 and 4 join cells of
// a row only where the row above is joined the same way (restricted rows),
// modes 3 and 4 join cells down a column only where the column to the left
// is joined the same way. Data rows are never merged.
//
// Capacity: up to kMaxRows rows (or the smaller maxRows() a screen sets) and
// kMaxCells cells (rows x cols), and 2 GiB of cell text. A change that would go past it raises
// KpxError(ErrGridCapacity) (error 7) and leaves the grid as it was; below it
// nothing is refused. A row or column outside the grid raises ErrSubscript.
//
// Repainting is deferred: cell writes only mark the grid, and the views are
// brought up to date once, when control returns to the event loop (or at
// once when the screen asks for something the views hold, such as the
// scroll position). A fill of a million rows therefore costs the store's
// work only.
//
// When a screen asks "which control has the focus", QApplication's focus
// widget is the grid's inner view: FlexGrid::of(widget) gives the grid.
#include <QAbstractTableModel>
#include <QAnyStringView>
#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "cell_alignment.h"
#include "kpxerror.h"

class QTableView;
class QItemSelection;

namespace kpx {

// Cells in a compact store: per cell one 32-bit reference to its text (short
// texts are held in the reference itself, others in a UTF-8 arena of
// chunks) and, where a row block has any formatting, a 16-bit style index.
// Rows are kept in blocks so that growing never copies the whole grid.
class FlexCellStore {
public:
    struct Style {
        int8_t align = -1;     // -1: the column's alignment
        bool bold = false;
        bool underline = false;
        int32_t fore = -1;     // -1: the grid's colour; else 0xBBGGRR
        int32_t back = -1;
        bool operator==(const Style&) const = default;
    };

    FlexCellStore();
    ~FlexCellStore();
    FlexCellStore(FlexCellStore&&) noexcept;
    FlexCellStore& operator=(FlexCellStore&&) noexcept;
    int rowCount() const { return int(order_.size()); }
    int colCount() const { return cols_; }
    // Throws ErrGridCapacity when rows x cols would pass the capacity.
    void resize(int rows, int cols);
    void insertRow(int at);
    void removeRow(int at);
    void clearCells();  // every text and format gone, size kept

    QString text(int row, int col) const;
    // The same text as its UTF-8 bytes where the store keeps them, without
    // a copy: valid until the next write. A text short enough to live in
    // the cell's reference is put in `scratch` (at least 4 bytes).
    QByteArrayView utf8(int row, int col, char* scratch) const;
    bool isEmpty(int row, int col) const;
    // A text in any form: UTF-8 is kept as it comes, UTF-16 and Latin-1 are
    // put in UTF-8.
    void setText(int row, int col, QAnyStringView text);
    // The text of (fromRow, fromCol) in (row, col) too, the stored copy shared.
    void shareText(int fromRow, int fromCol, int row, int col);
    const Style& style(int row, int col) const;
    void setStyle(int row, int col, const Style& s);
    // Rows first..last (inclusive) put in the given order of their current
    // positions (perm[i] = old position of the row that goes to first + i).
    void permute(int first, const std::vector<int>& perm);

private:
    struct Block;
    uint32_t& ref(int row, int col);
    uint32_t ref(int row, int col) const;
    uint32_t storeText(QAnyStringView text);
    void putRef(int row, int col, uint32_t ref);  // a cell's text replaced by a stored one
    void compact();
    uint32_t newStorageRow();
    int cols_ = 0;
    std::vector<uint32_t> order_;                  // logical row -> storage row
    std::vector<std::unique_ptr<Block>> blocks_;   // storage rows in blocks
    uint32_t storageRows_ = 0;
    struct ChunkFree {
        size_t bytes = 0;
        void operator()(char* p) const;
    };
    using Chunk = std::unique_ptr<char, ChunkFree>;
    static Chunk newChunk(size_t bytes);
    std::vector<Chunk> chunks_;                    // text arena
    std::vector<uint32_t> chunkSize_;
    uint32_t chunkUsed_ = 0;
    size_t arenaUsed_ = 0;
    size_t arenaLive_ = 0;
    uint32_t lastText_ = 0;                        // the arena text stored last (0: none)
    uint32_t lastTextLen_ = 0;
    std::vector<Style> styles_;                    // 0 = default
    uint16_t lastStyle_ = 0;                       // the last format looked up
    friend class FlexGrid;
};

class FlexGrid;

// The model the views read; all state lives in the grid.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    FlexGridModel(FlexGrid* grid, bool fixedRowsOnly);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
private:
    friend class FlexGrid;
    FlexGrid* grid_;
    bool fixedRowsOnly_;
    int shownRows_ = 0;   // what the views were told
    int shownCols_ = 0;
};

class FlexGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTwipsPerPixel = 15;
    static constexpr int kDefaultColWidth = 960;   // twips
    static constexpr int kDefaultRowHeight = 240;  // twips
    static constexpr int kMaxRows = 10'000'000;
    static constexpr qint64 kMaxCells = 200'000'000;

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // The grid a widget belongs to (the widget itself, or its inner view).
    static FlexGrid* of(QWidget* w);

    int rows() const { return store_.rowCount(); }
    void setRows(int n);
    // A row capacity below kMaxRows (1 to kMaxRows): the grid then raises
    // error 7 past it, as it does past its own.
    int maxRows() const { return maxRows_; }
    void setMaxRows(int n) { maxRows_ = n < 1 ? 1 : n > kMaxRows ? kMaxRows : n; }
    int cols() const { return store_.colCount(); }
    void setCols(int n);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int fixedCols() const { return fixedCols_; }
    void setFixedCols(int n);

    QString textMatrix(int r, int c) const;
    // textMatrix as the grid holds it, UTF-8, without a copy (see
    // FlexCellStore::utf8): for readers of every cell, such as an export.
    QByteArrayView textUtf8(int r, int c, char* scratch) const;
    void setTextMatrix(int r, int c, QAnyStringView text);
    QString text() const { return textMatrix(row_, col_); }
    void setText(const QString& t) { setTextMatrix(row_, col_, t); }

    int row() const { return row_; }
    void setRow(int r);
    int col() const { return col_; }
    void setCol(int c);
    int rowSel() const { return rowSel_; }
    void setRowSel(int r);
    int colSel() const { return colSel_; }
    void setColSel(int c);

    int colWidth(int c) const;
    void setColWidth(int c, int twips);
    int rowHeight(int r) const;
    void setRowHeight(int r, int twips);
    int colAlignment(int c) const;
    void setColAlignment(int c, int alignment);
    int widthTwips() const { return width() * kTwipsPerPixel; }

    // The current cell's formats.
    int cellAlignment() const;
    void setCellAlignment(int alignment);
    bool cellFontBold() const;
    void setCellFontBold(bool on);
    bool cellFontUnderline() const;
    void setCellFontUnderline(bool on);
    int cellForeColor() const;
    void setCellForeColor(int colour);
    int cellBackColor() const;
    void setCellBackColor(int colour);
    int cellWidth() const { return colWidth(col_); }
    // The same formats of any cell, without moving the current cell.
    int cellAlignmentAt(int r, int c) const;
    bool cellFontBoldAt(int r, int c) const;
    int cellForeColorAt(int r, int c) const;
    void setCellAlignmentAt(int r, int c, int alignment);
    void setCellFontBoldAt(int r, int c, bool on);

    void setSort(int code);

    int mergeCells() const { return mergeCells_; }
    void setMergeCells(int mode);
    bool mergeRow(int r) const;
    void setMergeRow(int r, bool on);
    bool mergeCol(int c) const;
    void setMergeCol(int c, bool on);
    // The span of the merged block a fixed cell belongs to (1 x 1 when none).
    QRect mergedRange(int r, int c) const;

    QString formatString() const { return formatString_; }
    void setFormatString(const QString& s);

    int mouseRow() const { return mouseRow_; }
    int mouseCol() const { return mouseCol_; }
    int leftCol();
    void setLeftCol(int c);
    int topRow();
    void setTopRow(int r);

    bool redraw() const { return redraw_; }
    void setRedraw(bool on);

    // A new row at the end (or before row `index`); the text holds the
    // row's cells separated by tabs; an empty text gives an empty row.
    void addItem(const QString& text = QString(), int index = -1);
    void removeItem(int r);
    void clear();

    // Filling many rows: a new row at the end holding these texts in its
    // first columns (the others empty); returns its index. The same as
    // AddItem with the texts joined by tabs, without joining and splitting
    // them, and texts may hold tabs. Views and the current cell are left
    // for the event loop, as with every write.
    int appendRow(const QAnyStringView* texts, int count);
    // One cell written as Col, Row, CellAlignment, TextMatrix and (when
    // bold) CellFontBold would write it one after another: the cell becomes
    // the current one.
    void writeCell(int r, int c, QAnyStringView text, int alignment, bool bold = false);
    // Cell (r, c) given the text and formats cell (fromR, fromC) holds now,
    // as writeCell would write them, but sharing the text's stored copy: a
    // fill that writes one label down thousands of rows stores it once.
    void copyCell(int fromR, int fromC, int r, int c);

    // The decimal point numbers are read with when sorting (default ",").
    static void setNumberDecimalPoint(QChar c);
    static QChar numberDecimalPoint();

    // The selection and current cell shown only while the grid has the
    // focus (a totals grid, whose current cell would read as a marked
    // value); Row, Col and the selection stand as set either way.
    void setHighlightWithFocus(bool on);
    // The inner view that shows the non-fixed cells (tests, focus checks).
    QTableView* view() const;
    // Brings the views up to date now (normally done by the event loop).
    void sync();
    // Cell under a point of the grid widget, in grid coordinates; -1 outside.
    QPoint cellAt(const QPoint& widgetPos);
    // The widget rectangle of a cell as shown now (empty when out of view).
    QRect cellRect(int r, int c);
    // Text width in twips of a text in the grid's font.
    int textWidthTwips(const QString& text) const;

signals:
    void clicked();
    void doubleClicked();
    void scrolled();
    void gotFocus();
    void lostFocus();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class FlexGridModel;
    struct Views;
    void checkCell(int r, int c) const;
    void checkCapacity(qint64 rows, qint64 cols) const;
    int maxRows_ = kMaxRows;
    void markData();
    void markStructure();
    void markColumns();
    void scheduleSync();
    void applyColumns();
    void applyRows();
    void applyMerges();
    void applySelection();
    void layoutViews();
    void onViewSelection();
    void setBigSelection(int r1, int c1, int r2, int c2);
    QVariant cellData(int r, int c, int role) const;
    FlexCellStore::Style currentStyle() const;
    void setCurrentStyle(const FlexCellStore::Style& s);

    FlexCellStore store_;
    int fixedRows_ = 0, fixedCols_ = 0;
    int row_ = 0, col_ = 0, rowSel_ = 0, colSel_ = 0;
    int mouseRow_ = -1, mouseCol_ = -1;
    std::vector<int> colWidths_;       // twips
    std::vector<int8_t> colAlign_;
    std::vector<bool> mergeColFlags_;
    std::vector<int> mergeRowFlags_;   // rows with MergeRow set
    std::map<int, int> rowHeights_;    // explicit heights (row -> twips)
    int mergeCells_ = 0;
    QString formatString_;
    bool redraw_ = true;
    bool syncQueued_ = false;
    bool dataDirty_ = false;
    bool structureDirty_ = false;
    bool columnsDirty_ = false;
    bool appendOnly_ = true;
    int shrunkRows_ = -1;  // fewest rows / columns since the last sync, -1 when none went
    int shrunkCols_ = -1;
    bool syncing_ = false;
    bool selectionDirty_ = false;
    bool highlightWithFocus_ = false;
    int hiddenFixedRows_ = 0;
    bool pressed_ = false;
    QFont boldFont_, underlineFont_, boldUnderlineFont_;
    std::unique_ptr<Views> v_;
    FlexGridModel* model_;
    FlexGridModel* fixedModel_;
};

} // namespace kpx
