#pragma once
// The family and product walk of the family screens. The main statement
// gives one key per row: the family (summary 0, "Família"), the item
// (summary 1, "Produto"), or the item within its family (summary 2,
// "Família/Produto": "xParam" the item, "xParam1" the family, ordered by
// family then item). The walk sums each statement row into the pending key
// row (per slot: the one slot of a plain figure set, or the twelve months
// of a year), writes it when its keys end and, at summary 2, writes the
// family's bold row after its items. Family rows stay out of the totals:
// `grand` and `companies` (the slots' totals) are the key rows' sums.
//
//   walk_.start(summary, slotCount);
//   walk_.writeRow = [&] { ... walk_.key(), walk_.row, walk_.rowTotal ... };
//   walk_.writeGroup = [&] { ... walk_.group(), walk_.groupCells, walk_.groupTotal ... };
//   for each record: walk_.nextRecord(rs); walk_.add(slot, figures);
//   walk_.finish();
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "database.h"
#include "family_kind.h"
#include "pivot_walk.h"
#include "row_names.h"

class QWidget;

namespace kpx {

class FlexGrid;

// The summary levels and their captions ("Família", "Produto", "Família/Produto").
enum FamilySummary { SummaryFamily = 0, SummaryProduct = 1, SummaryFamilyProduct = 2 };
QString FamilySummaryCaption(int summary);
// The option group "optResumo" of the family screens ("Família/Produto" by
// default), with one hint per option.
OptionSpec FamilySummaryOptionSpec(const QStringList& hints);

template <class Cell>
class FamilyWalk : public BasicPivotWalk<Cell> {
public:
    void start(int summary, int slotCount) {
        summary_ = summary;
        this->reset(slotCount, summary == SummaryFamilyProduct);
    }
    int summary() const { return summary_; }
    // The keys of a statement record ("xParam", and "xParam1" at summary 2).
    void nextRecord(const Recordset& rs) {
        this->next(rs.text(QStringLiteral("xParam")),
                   summary_ == SummaryFamilyProduct ? rs.text(QStringLiteral("xParam1")) : QString());
    }
    // The kind of name of the pending key row, for rows named once every
    // row is in: the family's by the kind (the full or the abbreviated
    // description) at summary 0, the item's otherwise; and of the pending
    // family.
    RowNames::Named rowNamed(const FamilyKind& kind, NameMode mode) const {
        if (summary_ != SummaryFamily) return {RowNames::Kind::Item};
        return groupNamed(kind, mode);
    }
    RowNames::Named groupNamed(const FamilyKind& kind, NameMode mode) const { return kind.familyNamed(mode); }

private:
    int summary_ = SummaryFamilyProduct;
};

// A walk with one level above a pivot walk's rows and groups: the state of
// the state screens, over its families and products. The records come
// ordered by outer key first; when the outer key changes, the inner walk's
// pending row and group are written, then the outer row (writeOuter) with
// the outer key's sums. Without the outer level (`outerLevel` false) it is
// the inner walk alone. The inner walk's totals (`inner.companies`,
// `inner.grand`) stay the key rows' sums.
//
//   walk.reset(slots, familyLevel, stateLevel);
//   walk.inner.writeRow = ...; walk.inner.writeGroup = ...; walk.writeOuter = ...;
//   for each record: walk.next(state, key, family); walk.add(slot, figure);
//   walk.finish();
template <class Cell>
class OuterWalk {
public:
    void reset(int slotCount, bool twoLevel, bool outerLevel) {
        inner.reset(slotCount, twoLevel);
        outerLevel_ = outerLevel;
        open_ = false;
        outer_.clear();
        outerCells.assign(size_t(slotCount), Cell{});
        outerTotal = Cell{};
    }
    void next(const QString& outer, const QString& key, const QString& group = QString()) {
        if (open_ && outerLevel_ && !SameCode(outer, outer_)) {
            inner.finish();
            closeOuter();
        }
        if (!open_ || !SameCode(outer, outer_)) outer_ = outer;
        open_ = true;
        inner.next(key, group);
    }
    void add(int slot, const Cell& c) {
        if (slot < 0 || slot >= int(outerCells.size())) return;
        inner.add(slot, c);
        outerCells[size_t(slot)] += c;
        outerTotal += c;
    }
    void finish() {
        if (!open_) return;
        inner.finish();
        if (outerLevel_) closeOuter();
        open_ = false;
    }
    const QString& outer() const { return outer_; }

    BasicPivotWalk<Cell> inner;
    std::function<void()> writeOuter;
    std::vector<Cell> outerCells;  // the pending outer row, per slot
    Cell outerTotal{};

private:
    void closeOuter() {
        if (writeOuter) writeOuter();
        for (auto& c : outerCells) c = Cell{};
        outerTotal = Cell{};
    }
    bool outerLevel_ = false;
    bool open_ = false;
    QString outer_;
};

// Writes a key row, or a family's bold row, at the end of a result grid
// measured on `form`: the code (trimmed) and the name left-aligned
// (alignment 1), then `figures` from column `firstFigure` right-aligned
// (alignment 7). A bold row keeps room for its wider font: its code and
// name are measured with ten blanks after them, its figures with "99".
// Gives the row's index.
int WriteFamilyRow(FlexGrid* g, QWidget* form, const QString& code, const QString& name, const QStringList& figures,
                   bool bold, int firstFigure = 2);
// The name of a row WriteFamilyRow wrote with an empty name, handed to
// `later`: written as WriteFamilyRow writes it once every row is in and
// the names of each kind are read as one set (a family's abbreviated name,
// an item's description).
void WriteFamilyNameLater(RowNames::Later& later, FlexGrid* g, QWidget* form, int row, RowNames::Kind kind,
                          const QString& code, bool bold);
// The same for a kind of name with its mode (a family's full name).
void WriteFamilyNameLater(RowNames::Later& later, FlexGrid* g, QWidget* form, int row, const RowNames::Named& named,
                          const QString& code, bool bold);

} // namespace kpx
