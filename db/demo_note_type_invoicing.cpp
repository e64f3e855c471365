#include "demo_note_type_invoicing.h"

#include <array>
#include <map>
#include <tuple>
#include <vector>

#include "demo_support.h"

namespace kpx::db {

namespace {
// The note types of the demo's invoices (codes of VIEWTipoNota) and how
// often each is drawn: mostly sales, some returns; shipments ("R") leave
// the first company only, so the other companies never have that type.
struct NoteType {
    const char* code;
    int weight;
    bool firstCompanyOnly;
};
const NoteType kNoteTypes[] = {{"V", 16, false}, {"D", 3, false}, {"R", 2, true}};
} // namespace

// Each invoice header gets a note type, drawn from a sequence of its own
// (the other tables keep the rows they had); the headers are then summed
// per company, issue day, note type and representative.
void GenerateNoteTypeInvoicingView(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("VIEWFTTIPONFREPR"));
    demo::Rng rng(options.seed ^ 0x54504E4F5441ULL);
    std::vector<int> all, others;
    for (const NoteType& t : kNoteTypes) {
        all.push_back(t.weight);
        others.push_back(t.firstCompanyOnly ? 0 : t.weight);
    }
    using Key = std::tuple<QString, QString, QString, QString>;  // company, day, note type, representative
    struct Sums {
        qint64 notes = 0;
        Currency invoiced, value;
    };
    std::map<Key, Sums> sums;
    QString firstCompany;
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT ANFCD_EMPRESA, ANFCD_DATA_EMISSAO, ANFCD_REPRE, ANFCD_TOT_DUPL, ANFCD_TOT_NOTA FROM VNDANFCD "
             "ORDER BY ANFCD_EMPRESA, ANFCD_UNIDADE, ANFCD_NUM_NOTA"));
         !rs.eof(); rs.moveNext()) {
        const QString company = rs.text(0).trimmed();
        if (firstCompany.isEmpty()) firstCompany = company;
        const NoteType& type = kNoteTypes[rng.weighted(company == firstCompany ? all : others)];
        Sums& s = sums[{company, rs.text(1).trimmed(), QString::fromLatin1(type.code), rs.text(2).trimmed()}];
        ++s.notes;
        s.invoiced += rs.money(3);
        s.value += rs.money(4);
    }
    demo::Bulk b(db, QStringLiteral("VIEWFTTIPONFREPR"),
                 {"EMPRESA", "EMISSAO", "TIPONOTA", "REPRESENTANTE", "NOTASFISCAIS", "VALORDUPL", "VALORNOTA"}, counts);
    for (const auto& [k, s] : sums)
        b.v(std::get<0>(k)).v(std::get<1>(k)).v(std::get<2>(k)).v(std::get<3>(k)).n(s.notes)
            .fixed(s.invoiced.raw(), 4).fixed(s.value.raw(), 4).end();
    b.flush();
}

} // namespace kpx::db
