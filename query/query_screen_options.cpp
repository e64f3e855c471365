// QueryScreen: the re-query rule. An option, a check box or a status box
// changed while a result stands on screen runs the query again; without a
// result the focus moves on. Changes made while the fields are reset or
// re-checked (validating()) never re-query.
#include "query_screen_impl.h"

namespace kpx {

bool QueryScreen::hasResult() const { return imprimir_ && imprimir_->isEnabled(); }

void QueryScreen::checkClicked(QCheckBox* box) {
    for (const auto& [c, spec] : checks_)
        if (c == box && spec.onChange) spec.onChange(c->isChecked());
    const bool requery = std::find(plainChecks_.begin(), plainChecks_.end(), box) == plainChecks_.end();
    if (!requery || validating_) return;
    if (hasResult()) consultar();
}

void QueryScreen::optionClicked(OptionGroup& g, int index) {
    if (index < 0 || index >= int(g.buttons.size()) || g.checked() < 0) index = g.spec.defaultIndex;
    g.set(index);
    if (validating_) return;
    if (hasResult()) {
        consultar();
        return;
    }
    QWidget* target = g.spec.focusAfter.isEmpty() ? nullptr : findChild<QWidget*>(g.spec.focusAfter);
    if (target) target->setFocus();
    else if (consultar_->isEnabled()) consultar_->setFocus();
}

void QueryScreen::statusClicked() {
    if (validating_) return;
    if (hasResult()) consultar();
}

} // namespace kpx
