// QueryScreen: the keyboard. The event filter gives every control its hint
// and focus colour, walks the Enter chain (running each box's check on the
// way) and answers F2: copy of a grid, partner search, pick list of codes,
// months, years or currencies, calendar for dates.
#include "query_screen_impl.h"

namespace kpx {

// Returning true consumes the event, which happens for F2 and for an Enter handled here; focus
// events return false so that the control still processes them itself.
bool QueryScreen::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    switch (e->type()) {
    case QEvent::FocusIn: {
        // While consultar_ is disabled a guarded box hands the focus back to the screen, and the
        // early return skips the session names and the hint.
        if (w->property("kpxGuard").toBool() && !consultar_->isEnabled()) {
            setFocus();
            return false;
        }
        Session.ActiveFormName = objectName();
        Session.ActiveFormCaption = windowTitle();
        QString hint = w->property("kpxHint").toString();
        // The range's hint functions are called at each focus, not once at declaration, so their
        // text can follow the screen's state; addOrderDateRange uses this to switch with the
        // chosen order date.
        if (DateRange* d = rangeOf(w)) {
            if (w == d->initial && d->spec.initialHint) hint = d->spec.initialHint();
            if (w == d->final && d->spec.finalHint) hint = d->spec.finalHint();
        }
        // The currency box offers the company's default currency.
        if (currency_ && w == currency_->box && currency_->box->text().trimmed().isEmpty())
            currency_->box->setText(GetDefaultCurrency().trimmed());
        if (w->property("kpxColour").toBool()) FocusOnControl(w, hint);
        else if (hint_) hint_->setText(hint);
        return false;
    }
    case QEvent::FocusOut: {
        if (DateRange* d = rangeOf(w)) {
            // The cast holds because rangeOf matches only the two boxes made by addDateRange, and
            // both are MaskEdit.
            auto* box = static_cast<MaskEdit*>(w);
            QString v = box->value();
            // Month ranges are left as typed. For full dates ExpandDateYear changes v in place,
            // and the box is rewritten only when the result differs.
            if (!d->spec.months) {
                ExpandDateYear(v);
                if (v != box->value()) box->setValue(v);
            }
        }
        if (w->property("kpxColour").toBool()) FocusOffControl(w);
        else if (hint_) hint_->clear();
        return false;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F2) {
            f2(w);
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // addOptions stores the button's index in this property, so its validity is tested and
            // not its value: index 0 is a real option.
            const QVariant opt = w->property("kpxOption");
            if (opt.isValid()) {
                for (auto& g : options_)
                    for (size_t i = 0; i < g->buttons.size(); ++i)
                        if (g->buttons[i] == w) {
                            g->buttons[i]->setChecked(true);
                            // setChecked does not emit clicked, so the handler that a mouse click
                            // would reach is called directly.
                            optionClicked(*g, int(i));
                        }
                return true;
            }
            if (std::find(chain_.begin(), chain_.end(), w) != chain_.end()) {
                enter(w);
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

void QueryScreen::focusNext(QWidget* from) {
    auto it = std::find(chain_.begin(), chain_.end(), from);
    if (it == chain_.end()) return;
    if (++it != chain_.end()) {
        (*it)->setFocus();
        return;
    }
    // Past the last box the focus goes to consultar_. When that is disabled the user is sent back
    // to the first period box found, in the order dates, months, years; with none of them the
    // focus stays where it is.
    if (consultar_->isEnabled()) {
        consultar_->setFocus();
    } else if (dates_) {
        MsgBox::show(u8("Verifique o período informado"));
        dates_->initial->setFocus();
    } else if (!months_.empty()) {
        MsgBox::show(u8("Verifique o período informado"));
        months_.front()->box->setFocus();
    } else if (!years_.empty()) {
        MsgBox::show(u8("Verifique o período informado"));
        years_.front()->box->setFocus();
    }
}

void QueryScreen::enter(QWidget* from) {
    // No focusNext follows the two date handlers, so moving on is left to them. The checks further
    // down must return true before the focus moves.
    if (DateRange* d = rangeOf(from)) {
        if (from == d->initial) dateInitialEnter(*d);
        else dateFinalEnter(*d);
        return;
    }
    if (currency_ && from == currency_->box) {
        if (currencyEnter()) focusNext(from);
        return;
    }
    for (auto& [box, spec] : textBoxes_)
        if (from == box) {
            if (textBoxEnter(box)) focusNext(from);
            return;
        }
    for (auto& y : years_)
        if (from == y->box) {
            if (yearEnter(*y)) focusNext(from);
            return;
        }
    for (auto& m : months_)
        if (from == m->box) {
            if (monthEnter(*m)) focusNext(from);
            return;
        }
    // Boxes matched by none of the tests above, such as those of a code range, move on without a
    // check here.
    focusNext(from);
}

void QueryScreen::f2(QWidget* w) {
    if (FlexGrid* g = FlexGrid::of(w)) {
        if (g == grid_ || g == totals_) CopyGridToClipboard(g);
        return;
    }
    for (const auto& r : codeRanges_) {
        // Any search kind other than PickList wins over a pick list, even when pickSql is set.
        if ((w == r->initial || w == r->final) && r->spec.search != F2Search::PickList) {
            ShowPartnerSearch(w, TickedKinds(r->spec.search));
            return;
        }
        if ((w == r->initial || w == r->final) && !r->spec.pickSql.isEmpty()) {
            ShowPickList({r->spec.pickTitle, r->spec.pickSql}, w);
            return;
        }
    }
    auto pickMonth = [w](const QString& title, const QString& sql) {
        // The list's "YYYY/MM" goes back into the box as month and year; its
        // Enter then runs the box's month check.
        PickList* list = ShowPickList({title, sql}, w);
        list->setWriteValue([](const QString& code) {
            QString digits;
            for (QChar c : code)
                if (c.isDigit()) digits += c;
            // "2024/03" leaves the digits 202403; putting the month first gives 032024, the order
            // of the ##/#### mask.
            return digits.mid(4, 2) + digits.left(4);
        });
    };
    if (currency_ && w == currency_->box) {
        ShowPickList({currency_->spec.pickTitle, currency_->spec.pickSql}, w);
        return;
    }
    DateRange* range = rangeOf(w);
    if (range && range->spec.months && !range->spec.pickSql.isEmpty()) {
        const DateRangeSpec& s = range->spec;
        const bool final = w == range->final;
        // Title and SQL fall back separately: a final box with its own title but no SQL of its own
        // shows the initial box's list under that title.
        pickMonth(final && !s.finalPickTitle.isEmpty() ? s.finalPickTitle : s.pickTitle,
                  final && !s.finalPickSql.isEmpty() ? s.finalPickSql.text() : s.pickSql.text());
        return;
    }
    for (const auto& m : months_)
        if (w == m->box) {
            if (!m->spec.pickSql.isEmpty()) pickMonth(m->spec.pickTitle, m->spec.pickSql);
            return;
        }
    for (const auto& y : years_)
        if (w == y->box) {
            if (!y->spec.pickSql.isEmpty()) {
                ShowPickList({y->spec.pickTitle, y->spec.pickSql}, w);
            }
            return;
        }
    if (range && !range->spec.months) {
        auto* box = static_cast<MaskEdit*>(w);
        // An empty box starts from the server's date, 5 March 2024 as 05032024; digits already
        // typed are kept.
        if (box->digits().isEmpty()) box->setValue(GetServerDate().toString(QStringLiteral("ddMMyyyy")));
        box->setFocus();
        // The calendar writes a chosen date into the box and hands it an
        // Enter when it closes.
        if (DateOfDigits(box->value()).isValid()) GetDate(box);
    }
}

} // namespace kpx
