/*
 * Prepares what printed budgets need in two independent steps: partner rows for the group
 * companies that lack one, and logo pictures on disk. The rows are numbered in company order, and
 * that number produces their tax number, phone and address, so the result involves no random
 * draws. Existing partner rows are left alone, while the logos are written on each call.
 */
#include "demo_print.h"

#include <QColor>
#include <QDir>
#include <QImage>

#include "demo_support.h"

namespace kpx::db {

namespace {

// A small picture: a coloured band with a darker frame.
bool writeLogo(const QString& file, QRgb colour, int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(colour);
    // A factor of 160 divides the brightness by 1.6, so a colour of brightness 160 gets a frame of
    // brightness 100.
    const QRgb frame = QColor(colour).darker(160).rgb();
    for (int x = 0; x < width; ++x) img.setPixel(x, 0, frame), img.setPixel(x, height - 1, frame);
    for (int y = 0; y < height; ++y) img.setPixel(0, y, frame), img.setPixel(width - 1, y, frame);
    // The format is named outright, so it does not depend on the file's extension. The result is
    // false when the file cannot be written, for example because its folder does not exist.
    return img.save(file, "BMP");
}

} // namespace

// A company's CNPJ as the partner table holds it: "0" before the 14 digits
// (root, branch "0001", check digits), the company's number in the root
// and the check digits.
static QString cgcOf(int k) {
    // For k = 1 the result is 000145678000101, fifteen characters. A k above 99 would take three
    // digits in both places and make it longer.
    const QString kk = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
    return QStringLiteral("00") + kk + QStringLiteral("456780001") + kk;
}

void GenerateDemoPrintData(Database& db, QMap<QString, qint64>& counts) {
    struct Own {
        QString company, kind, code, name;
    };
    // The list is read to the end before any insert, because the query tests the very table the
    // rows go into. Kind and code are kept untrimmed, so the new row carries the same key the
    // query compares.
    std::vector<Own> own;
    for (Recordset rs = db.openRecordset(QStringLiteral(
             "SELECT EMPRESA, TIPOEMPRESA, CODIGOEMPRESA, NOME FROM VIEWEMPRESAS E WHERE NOT EXISTS (SELECT AEMPR_CODIGO "
             "FROM SUPAEMPR P WHERE P.AEMPR_TIPO = E.TIPOEMPRESA AND P.AEMPR_CODIGO = E.CODIGOEMPRESA) ORDER BY EMPRESA"));
         !rs.eof(); rs.moveNext())
        own.push_back({rs.text(0).trimmed(), rs.text(1), rs.text(2), rs.text(3).trimmed()});
    demo::Bulk p(db, QStringLiteral("SUPAEMPR"),
                 {"AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_NOME_ABREV", "AEMPR_RAZAO_SOCIAL", "AEMPR_STATUS", "AEMPR_CGC",
                  "AEMPR_CGC_CPF", "AEMPR_FONE_CONT1", "AEMPR_INSC_EST", "AEMPR_RUA_AV", "AEMPR_NRO", "AEMPR_BAIRRO_DIST",
                  "AEMPR_CIDADE", "AEMPR_ESTADO", "AEMPR_CEP"},
                 counts);
    // Counts only the companies that lacked a row, not all of them, so a company's number depends
    // on which others are missing.
    int k = 0;
    for (const Own& o : own) {
        ++k;
        p.v(o.kind).v(o.code).v(o.name.left(20).toUpper()).v(o.name).v("01")
            .v(cgcOf(k))
            .v(" ").v(QStringLiteral("(11) 4%1-10%2").arg(k, 3, 10, QLatin1Char('0')).arg(k, 2, 10, QLatin1Char('0')))
            .v(QStringLiteral("1100%1").arg(k, 8, 10, QLatin1Char('0')))
            .v(QStringLiteral("Avenida da Indústria, %1").arg(100 * k)).n(100 * k).v("Distrito Industrial")
            .v("São Paulo").v("SP").v(QStringLiteral("0%1123").arg(4700 + k)).end();
    }
    p.flush();
}

bool WriteDemoLogos(const QString& programsFolder) {
    const struct {
        const char* company;
        QRgb colour;
    } companies[] = {{"01", qRgb(40, 90, 160)}, {"02", qRgb(30, 140, 80)}, {"03", qRgb(170, 80, 40)}};
    // In the loop each call stands to the left of "&& ok", so it runs even after an earlier
    // failure; the other way round, one failed logo would skip all that follow.
    bool ok = true;
    for (const auto& c : companies) {
        const QString folder = QDir(programsFolder).filePath(QStringLiteral("orcamentos/BMP/") + QLatin1String(c.company));
        ok = QDir().mkpath(folder) && ok;
        ok = writeLogo(QDir(folder).filePath(QStringLiteral("LOGO.BMP")), c.colour, 160, 60) && ok;
    }
    // The first company has a logo of its own for budgets.
    const QString first = QDir(programsFolder).filePath(QStringLiteral("orcamentos/BMP/01/LOGOORV.BMP"));
    // Relies on the loop having created the folder of company "01".
    return writeLogo(first, qRgb(200, 160, 30), 200, 70) && ok;
}

} // namespace kpx::db
