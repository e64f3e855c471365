/*
 * Registers factories that create the compose and query screens on demand, keyed by the control
 * names of their menu entries.
 */
#include "register_email_screens.h"

#include "compose_screen.h"
#include "message_query_screen.h"
#include "screen_registry.h"

namespace kpx {

void registerEmailScreens() {
    RegisterScreen(QStringLiteral("mnuMovEmlEn"), [] { return new EmailComposeScreen; });
    RegisterScreen(QStringLiteral("mnuConEMLGer"), [] { return new MessageQueryScreen; });
}

} // namespace kpx
