/*
 * Opens the item search when F2 is pressed in a product box, limited by the company texts as they
 * stand at that moment.
 */
#include "item_search_key.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "item_search.h"
#include "query_filters.h"

namespace kpx {

bool InvoicedItemSearchKey(QObject* o, QEvent* e, const CodeRange* products, const CodeRange* companies) {
    if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F2) return false;
    // Past this test `o` is one of the two boxes, which the cast to QLineEdit below relies on.
    if (o != products->initial && o != products->final) return false;
    if (ItemSearch* s = ShowItemSearch(QStringLiteral("Selecione um Produto"), static_cast<QLineEdit*>(o),
                                       companies->initial->text(), companies->final->text(), QString()))
        if (s->chkNF[0]) s->chkNF[0]->setChecked(true);
    // The key counts as handled even when no search window came back.
    return true;
}

} // namespace kpx
