#pragma once
// What the tests of the yearly price and quantity variation screens (by
// state, market or customer; by zone, market or representative) share: the
// screen opened on a year and a company range, a run of a summary, and the
// readers of their grids.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QtTest>

#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "testsupport.h"

namespace kpx::test {

inline QString rtrim(QString s) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

// The five figures of a row, from column `first`.
inline QStringList figures(FlexGrid* g, int r, int first = 4) {
    QStringList out;
    for (int c = first; c < first + 5; ++c) out << g->textMatrix(r, c);
    return out;
}

// The row of a key and product (-1 when there is none).
inline int rowOf(FlexGrid* g, const QString& key, const QString& item) {
    for (int r = 2; r < g->rows(); ++r)
        if (rtrim(g->textMatrix(r, 0)) == key && rtrim(g->textMatrix(r, 2)) == item) return r;
    return -1;
}

// The user's companies (VENDAS: 01 and 02) of the demo.
inline const char* const kUserCompanies = " AND EMPRESA IN ('01', '02') ";

// The three ways of making rows: one company with products, several
// companies with products, no products.
enum VariationMode { PerRecord, PerProduct, PerKey };

// The screen with the year typed and the company range set; `active`
// waits until it is the active window, for keys and focus as on a screen
// the user works in.
template <class S>
std::unique_ptr<S> openVariation(const QString& year, const QString& companyFrom, const QString& companyTo,
                                 bool active = false) {
    auto s = showScreen<S>();
    if (active && !QTest::qWaitForWindowActive(s.get())) qWarning("the screen did not become active");
    typeDate(s->template findChild<MaskEdit*>(QStringLiteral("txtEntregaInicial")), year);
    s->template findChild<QLineEdit*>(QStringLiteral("txtEmpresaInicial"))->setText(companyFrom);
    s->template findChild<QLineEdit*>(QStringLiteral("txtEmpresaFinal"))->setText(companyTo);
    return s;
}

// A query of a summary, of prices or quantities, with or without products;
// no message may come.
template <class S>
void runVariation(S* s, int summary, bool price, bool products) {
    clickOption(s, QStringLiteral("optResumo"), summary);
    clickOption(s, QStringLiteral("optQuantidade"), price ? 1 : 0);
    auto* box = s->template findChild<QCheckBox*>(QStringLiteral("chkProdutos"));
    if (box->isChecked() != products) box->click();
    s->cmdConsultar()->click();
    QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join(QLatin1Char('|'))));
}

} // namespace kpx::test
