// The budget lookups against a small fixture: each routine's row, its "no
// row" result and its failure on a database without the tables.
#include <QtTest>

#include "common.h"
#include "mod_esp_orv.h"
#include "msgbox.h"
#include "schema.h"
#include "testsupport.h"

using namespace kpx;
namespace M = kpx::ModEspOrv;

class TstDbBudgetLookups : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    Database& db() { return Session.db(); }

    void fixture() {
        db::InsertRows(db(), "SUPAEMPR", {{{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", "00001"}, {"AEMPR_NOME_ABREV", "ACME"},
                                           {"AEMPR_RAZAO_SOCIAL", "Acme D'Ávila Ltda."}}});
        db::InsertRows(db(), "GRLASTEM", {{{"ASTEM_CODIGO", "01"}, {"ASTEM_INATIVO", "N"}},
                                          {{"ASTEM_CODIGO", "02"}, {"ASTEM_INATIVO", "S"}}});
        db::InsertRows(db(), "GRLATPVE", {{{"ATPVE_CODIGO", "01"}, {"ATPVE_DESCRICAO", "Venda Industrial"}, {"ATPVE_ABREVIADA", "VEND IND"}}});
        db::InsertRows(db(), "GRLACETR", {{{"COND_ENTR_VENDA", "2"}, {"DESC_COND_ENTREGA", "FOB por conta do cliente"},
                                           {"ABREV_COND_ENTREGA", "FOB"}}});
        db::InsertRows(db(), "GRLACPAG", {{{"ACPAG_EMPRESA", "01"}, {"ACPAG_UNIDADE", "MATRIZ"}, {"ACPAG_PRAZO_PAG", "3"},
                                           {"ACPAG_DESCRICAO", "30/60 dias"}, {"ACPAG_DESC_ABREV", "30/60"}}});
        db::InsertRows(db(), "GRLAMATR", {{{"AMATR_MATRICULA", "ADMIN"}, {"AMATR_NOME", "Adm"}, {"AMATR_STS_ATIVA", "S"}},
                                          {{"AMATR_MATRICULA", "INATIVO"}, {"AMATR_NOME", "Ina"}, {"AMATR_STS_ATIVA", "N"}}});
        db::InsertRows(db(), "StatusHOrc",
                       {{{"CODIGO", "02"}, {"DESCRICAO", "Em negociação"}, {"ATIVO", "S"}, {"FIRMAR", "N"}, {"INCLUIR", "N"}},
                        {{"CODIGO", "05"}, {"DESCRICAO", "Firme B"}, {"ATIVO", "S"}, {"FIRMAR", "S"}, {"INCLUIR", "N"}},
                        {{"CODIGO", "03"}, {"DESCRICAO", "Firme A"}, {"ATIVO", "S"}, {"FIRMAR", "S"}, {"INCLUIR", "N"}},
                        {{"CODIGO", "01"}, {"DESCRICAO", "Parado"}, {"ATIVO", "N"}, {"FIRMAR", "S"}, {"CANCELAR", "S"}}});
        db::InsertRows(db(), "GRLAAPLC", {{{"AAPLC_CODIGO", "FECHADA"}, {"AAPLC_ENCERRADA", "S"}, {"AAPLC_DATA_ENC", "20250110"}},
                                          {{"AAPLC_CODIGO", "ABERTA"}, {"AAPLC_ENCERRADA", "N"}, {"AAPLC_DATA_ENC", "20250110"}}});
        db::InsertRows(db(), "SITUACAOCRED", {{{"CODIGO", "1"}, {"PERMITEPED", "S"}}, {{"CODIGO", "3"}, {"PERMITEPED", "N"}}});
    }

private slots:
    void initTestCase() {
        tdb = test::openEmptySession();
        fixture();
    }
    void cleanupTestCase() {
        Session.AppDatabase.reset();
        tdb.reset();
    }

    void lookups_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("expected");
        auto yes = [](bool b) { return QString(b ? "True" : "False"); };
        Database& d = db();
        QTest::newRow("NoEmpresa found") << yes(M::NoEmpresa("C", "00001", d)) << "False";
        QTest::newRow("NoEmpresa missing") << yes(M::NoEmpresa("R", "00001", d)) << "True";
        QTest::newRow("NoEmpresa apostrophe") << yes(M::NoEmpresa("C", "0'1", d)) << "True";
        QTest::newRow("NoTipoVenda found") << yes(M::NoTipoVenda("01", d)) << "False";
        QTest::newRow("NoTipoVenda missing") << yes(M::NoTipoVenda("09", d)) << "True";
        QTest::newRow("NoCondEntrega padded") << yes(M::NoCondEntrega("2", d)) << "False";
        QTest::newRow("NoCondPag padded term") << yes(M::NoCondPag("01", "MATRIZ", "3", d)) << "False";
        QTest::newRow("NoCondPag other unit") << yes(M::NoCondPag("01", "FILIAL", "3", d)) << "True";
        QTest::newRow("NoCondPag other company") << yes(M::NoCondPag("02", "MATRIZ", "3", d)) << "True";
        QTest::newRow("IsEmpresaInativa S") << yes(M::IsEmpresaInativa("02", d)) << "True";
        QTest::newRow("IsEmpresaInativa N") << yes(M::IsEmpresaInativa("01", d)) << "False";
        QTest::newRow("IsEmpresaInativa no row") << yes(M::IsEmpresaInativa("99", d)) << "False";
        QTest::newRow("IsMatriculaAtiva active") << yes(M::IsMatriculaAtiva("ADMIN", d)) << "True";
        QTest::newRow("IsMatriculaAtiva inactive") << yes(M::IsMatriculaAtiva("INATIVO", d)) << "False";
        QTest::newRow("GetStatusDesc") << M::GetStatusDesc("02", d) << "Em negociação";
        QTest::newRow("GetStatusDesc no row") << M::GetStatusDesc("99", d) << "";
        QTest::newRow("GetEmpresaNome A") << M::GetEmpresaNome("C", "00001", "A", d) << "ACME";
        QTest::newRow("GetEmpresaNome a is full") << M::GetEmpresaNome("C", "00001", "a", d) << "Acme D'Ávila Ltda.";
        QTest::newRow("GetEmpresaNome no row") << M::GetEmpresaNome("C", "00002", "A", d) << "";
        QTest::newRow("GetStatusPadrao blank") << M::GetStatusPadrao("", d) << "02";
        QTest::newRow("GetStatusPadrao lowest flagged") << M::GetStatusPadrao("Firmar", d) << "03";
        QTest::newRow("GetStatusPadrao any case") << M::GetStatusPadrao("FIRMAR", d) << "03";
        QTest::newRow("GetStatusPadrao none active") << M::GetStatusPadrao("Cancelar", d) << "  ";
        QTest::newRow("GetStatusPadrao flag outside the list") << M::GetStatusPadrao("Ativo = 'S' OR 1=1 --", d) << "  ";
        QTest::newRow("GetStatusPadrao column outside the list") << M::GetStatusPadrao("ATIVO", d) << "  ";
        QTest::newRow("GetDataEncerramento closed") << M::GetDataEncerramento("FECHADA", d) << "20250110";
        QTest::newRow("GetDataEncerramento open") << M::GetDataEncerramento("ABERTA", d) << "FALSE";
        QTest::newRow("GetDataEncerramento unknown") << M::GetDataEncerramento("NENHUMA", d) << "FALSE";
        QTest::newRow("GetCondEntregaDesc A") << M::GetCondEntregaDesc("2", "A", d) << "FOB";
        QTest::newRow("GetCondEntregaDesc full") << M::GetCondEntregaDesc("2", "", d) << "FOB por conta do cliente";
        QTest::newRow("IsCreditoPermitePed S") << yes(M::IsCreditoPermitePed("1", d)) << "True";
        QTest::newRow("IsCreditoPermitePed N") << yes(M::IsCreditoPermitePed("3", d)) << "False";
        QTest::newRow("IsCreditoPermitePed no row") << yes(M::IsCreditoPermitePed("9", d)) << "False";
        QTest::newRow("GetTipoVendaDesc A") << M::GetTipoVendaDesc("01", "A", d) << "VEND IND";
        QTest::newRow("GetTipoVendaDesc full") << M::GetTipoVendaDesc("01", "R", d) << "Venda Industrial";
        QTest::newRow("GetCondPagDesc A") << M::GetCondPagDesc("01", "MATRIZ", "3", "A", d) << "30/60";
        QTest::newRow("GetCondPagDesc other unit") << M::GetCondPagDesc("01", "FILIAL", "3", "A", d) << "";
    }
    void lookups() {
        QFETCH(QString, result);
        QFETCH(QString, expected);
        QCOMPARE(result, expected);
    }

    void workingDay_data() {
        QTest::addColumn<QStringList>("working");  // working days of the administrative calendar
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the day itself") << QStringList{"20250131", "20250201"} << "A" << "20250131" << "20250131";
        QTest::newRow("next month") << QStringList{"20250201"} << "A" << "20250131" << "20250201";
        QTest::newRow("31 December to 2 January") << QStringList{"20260102"} << "A" << "20251231" << "20260102";
        QTest::newRow("production calendar") << QStringList{"20250203"} << "P" << "20250131" << "20250203";
        QTest::newRow("none within 1001 days") << QStringList{"20280101"} << "A" << "20250101" << "VERIFICA CALENDARIO";
        QTest::newRow("the 1001st day") << QStringList{"20270928"} << "A" << "20250101" << "20270928";
    }
    void workingDay() {
        QFETCH(QStringList, working);
        QFETCH(QString, kind);
        QFETCH(QString, from);
        QFETCH(QString, expected);
        db().execute("DELETE FROM CPRACALE");
        // Non-working days are stored with "000"; the other calendar differs.
        QList<db::Row> rows;
        const QDate f = QDate::fromString(from, "yyyyMMdd");
        for (int i = 0; i < 5; ++i) {
            const QString d = f.addDays(i).toString("yyyyMMdd");
            if (!working.contains(d)) rows.append({{"ACALE_DATA", d}, {"ACALE_SEQ_ADM", "000"}, {"ACALE_SEQ_PROD", "000"}});
        }
        for (const QString& w : working)
            rows.append({{"ACALE_DATA", w}, {"ACALE_SEQ_ADM", kind == "A" ? "012" : "000"}, {"ACALE_SEQ_PROD", kind == "A" ? "000" : "012"}});
        db::InsertRows(db(), "CPRACALE", rows);
        QCOMPARE(M::GetDiaUtil(kind, from), expected);
    }

    void failures() {
        // A database without the tables: every lookup fails, shows the box
        // and gives its failure value.
        test::TempDatabase bare;
        auto d = bare.open();
        MsgBox::clearLog();
        QCOMPARE(M::NoTipoVenda("01", *d), true);
        QCOMPARE(M::GetTipoVendaDesc("01", "A", *d), QString());
        QCOMPARE(M::GetStatusPadrao("Firmar", *d), QString("  "));
        QCOMPARE(M::IsMatriculaAtiva("ADMIN", *d), false);
        QCOMPARE(M::GetDataEncerramento("FECHADA", *d), QString("FALSE"));
        QCOMPARE(M::IsCreditoPermitePed("1", *d), false);
        QCOMPARE(M::GetDiaUtil("A", "20250101", *d), QString("VERIFICA CALENDARIO"));
        QCOMPARE(M::GetDiaUtil("A", "2025-1-1", *d), QString("VERIFICA CALENDARIO"));
        const QStringList boxes = MsgBox::texts();
        QCOMPARE(boxes.size(), 8);
        QVERIFY(boxes[3].contains("Erro na verificação da matrícula do usuário"));
        QVERIFY(boxes[4].contains("Erro na verificação do encerramento da Aplicação: FECHADA"));
        QVERIFY(boxes[6].contains("Erro obtendo data do calendário."));
        QVERIFY(boxes[7].contains("Erro obtendo data do calendário."));
    }
};

QTEST_MAIN(TstDbBudgetLookups)
#include "tst_db_budget_lookups.moc"
