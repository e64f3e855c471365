#pragma once
// Names of the rows a screen lists (customers, representatives, routes,
// families, items...), read as sets: the screen gathers the codes of one
// kind its result holds, and they are named with one statement that lists
// them, instead of one statement per row. The names are those of the
// one-code look-ups (lookups.h): the same statement's text and order, the
// first row's name of a code trimmed, empty for a code without a row. Codes
// are compared without trailing blanks, but for customer groups (partners
// named by NameMode::CnpjRoot: the first partner of a CNPJ root), whose
// look-up keeps them: a group code with trailing blanks, "%" or "_", or an empty
// one, is looked up on its own.
//
// A code the screen did not gather, or every code of a kind whose statement
// failed, is looked up one by one (each look-up reporting its own failure),
// and kept.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "lookups.h"

namespace kpx {

class FlexGrid;

class RowNames {
public:
    // The kinds of name, each with the one-code look-up it stands for.
    enum class Kind {
        Partner,         // GetPartnerName(partnerKind, code, mode); NameMode::CnpjRoot: the group of a CNPJ root
        Representative,  // GetRepresentativeName(code, mode)
        Route,           // GetRouteName(code)
        State,           // GetStateName(code)
        Market,          // GetMarketName(code)
        Zone,            // GetZoneName(code)
        SalesFamily,     // GetSalesFamilyName(code, mode)
        MaterialFamily,  // GetMaterialFamilyName(code, mode)
        Item,            // GetItemName(code)
        Region,          // GetRegionName(code)
        Destination,     // GetDestinationName(code)
        Company,         // GetGroupCompanyName(code, mode), trimmed
        InvoiceType,     // GetInvoiceTypeName(code)
        Status,          // GetStatusName(code)
    };

    // One kind of name as a screen names a column of its rows. The mode
    // counts for partners, representatives, families and companies; the
    // partner kind (the stored letter) for partners only.
    struct Named {
        Kind kind;
        NameMode mode = NameMode::Short;
        QString partnerKind = {};
    };

    // Names every code of `codes` of one kind (partners of kind
    // `partnerKind`, in `mode` where the kind has one). Codes are listed
    // in statements of at most kCodesPerStatement codes: one statement for
    // the screens' usual results.
    void read(Kind kind, const QStringList& codes, NameMode mode = NameMode::Short,
              const QString& partnerKind = QString());
    void read(Kind kind, const QSet<QString>& codes, NameMode mode = NameMode::Short,
              const QString& partnerKind = QString()) {
        read(kind, QStringList(codes.begin(), codes.end()), mode, partnerKind);
    }

    void read(const Named& n, const QStringList& codes) { read(n.kind, codes, n.mode, n.partnerKind); }

    // The name of `code`; a code not read is looked up one by one.
    QString name(Kind kind, const QString& code, NameMode mode = NameMode::Short,
                 const QString& partnerKind = QString());
    QString name(const Named& n, const QString& code) { return name(n.kind, code, n.mode, n.partnerKind); }

    // Codes gathered row by row, then read as one set per kind.
    void want(const Named& n, const QString& code);
    void readWanted();

    void clear() {
        names_.clear();
        wanted_.clear();
    }

    // The statement naming `codes` (CODIGO and NOME, ordered by code, then
    // name, as the one-code look-up orders its rows). Codes enter through
    // the quoting routine.
    static QString namesSql(Kind kind, const QStringList& codes, NameMode mode = NameMode::Short,
                            const QString& partnerKind = QString());
    // The one-code look-up itself.
    static QString lookup(Kind kind, const QString& code, NameMode mode = NameMode::Short,
                          const QString& partnerKind = QString());

    static constexpr int kCodesPerStatement = 20000;

    // The codes of one kind a fill names, each kept once, numbered in the
    // order the rows first give them: a row keeps only the number, and
    // each code is named (and its label made) once, however many rows
    // repeat it.
    class Codes {
    public:
        explicit Codes(Named n) : named_(std::move(n)) {}
        // The number of `code` (a new one for a code not seen yet); the
        // code added last is compared first, as rows repeat it.
        int add(const QString& code);
        int size() const { return int(codes_.size()); }
        const QString& code(int i) const { return codes_[i]; }
        // Reads the names of every code as one set (see read()).
        void read(RowNames& names) { names.read(named_, codes_); }
        // The name of code i, taken from `names` when first asked for (a
        // code whose set failed is then looked up on its own) and kept.
        const QString& name(RowNames& names, int i);

    private:
        Named named_;
        QStringList codes_;
        QHash<QString, int> numbers_;
        int last_ = -1;
        std::vector<std::optional<QString>> names_;
    };

    // Name cells a fill writes once its rows are in: each is given its
    // kind and code while the rows are written, and `write` gets the name
    // when fill() has read every kind's codes as one set.
    class Later {
    public:
        using Write = std::function<void(const QString& name)>;
        // Given the code as added too: a fill that writes "code-name" needs
        // to keep nothing of its own per cell.
        using WriteCoded = std::function<void(const QString& code, const QString& name)>;
        void add(Kind kind, const QString& code, NameMode mode, const QString& partnerKind, Write write);
        void add(Kind kind, const QString& code, NameMode mode, const QString& partnerKind, WriteCoded write);
        void add(const Named& n, const QString& code, Write write) {
            add(n.kind, code, n.mode, n.partnerKind, std::move(write));
        }
        void add(const Named& n, const QString& code, WriteCoded write) {
            add(n.kind, code, n.mode, n.partnerKind, std::move(write));
        }
        // Cells whose text and format follow from their code alone, such as
        // a "code-name" label down a column: `write` writes a code's first
        // cell of a column and says whether it wrote it, and the code's
        // other cells of that writer and column share that cell's text and
        // format (FlexGrid::copyCell). Such a cell keeps its row, column and
        // the code's number only; a cell of a row the grid no longer has
        // (the fill stopped before it) is left out.
        using WriteCell = std::function<bool(int row, int col, const QString& code, const QString& name)>;
        int writer(FlexGrid* g, WriteCell write);  // the writer's number, for add
        void add(const Named& n, const QString& code, int writer, int row, int col);
        void fill(RowNames& names);

    private:
        struct Cell {
            int named;  // in kinds_
            QString code;
            std::variant<Write, WriteCoded> write;
        };
        // Hundreds of thousands in the largest grids: kept small, in a
        // deque (never moved as more come).
        struct Placed {
            int row;
            int number;      // in codes_[named]
            uint16_t col;
            uint8_t writer;  // in writers_
            uint8_t named;   // in kinds_
        };
        struct CellWriter {
            FlexGrid* g;
            WriteCell write;
        };
        std::vector<Codes> codes_;  // by kind, as kinds_
        std::vector<CellWriter> writers_;
        std::deque<Placed> placed_;
        int namedOf(Kind kind, NameMode mode, const QString& partnerKind);
        std::vector<Named> kinds_;
        // One cell per named row of a fill: hundreds of thousands in the
        // largest grids, so held in large blocks of room made ahead (never
        // moved as more come, nor allocated a few cells at a time).
        static constexpr size_t kCellsPerBlock = 256;
        std::vector<std::vector<Cell>> cells_;
        void push(Cell c);
    };

private:
    static QString id(Kind kind, NameMode mode, const QString& partnerKind);
    // The names read of one kind, by code (see keyOf).
    QHash<QString, QString>& known(Kind kind, NameMode mode, const QString& partnerKind);
    QString name(QHash<QString, QString>& known, Kind kind, const QString& code, NameMode mode,
                 const QString& partnerKind);
    QHash<QString, QHash<QString, QString>> names_;  // by kind id
    QHash<QString, std::pair<Named, QStringList>> wanted_;  // by kind id
};

// Writes the names handed to `later`, each kind's codes read as one set;
// the grid's current cell stays where the fill left it.
void WriteLaterNames(RowNames::Later& later, FlexGrid* g);

// Runs `fill`, then writes the names it handed to `later`. The rows written
// before the grid ran out of room stand, with their names; after any other
// failure (a failed read: the database may be gone) no name is looked up
// and `later` is emptied.
void FillThenWriteNames(RowNames::Later& later, FlexGrid* g, const std::function<void()>& fill);

} // namespace kpx
