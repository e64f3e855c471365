#pragma once
// Passwords as the suite stores them (GRLAMATR.AMATR_SENHA): a square
// (Vigenère-like) cipher over 36 letters and digits with an 8-letter key.
#include <QString>

namespace kpx {

// Mode "1" enciphers, any other mode deciphers. `kind` is the server kind;
// "XXXXXX" makes the first position a letter of a 26-letter square.
QString CipherPassword(const QString& text, const QString& mode, const QString& kind);
// The 36 characters of passwords in the cipher's order.
QString PasswordAlphabet();
// True, after its message, when the password may not be used.
bool IsInvalidPassword(const QString& password, const QString& kind);
// The password as the system handles it: upper case, apostrophes turned
// into blanks, blank-padded (or cut) to 8.
QString NormalisePassword(const QString& typed);
// True when the typed password (as typed) matches the stored value.
bool PasswordMatches(const QString& typed, const QString& stored, const QString& kind);

// The cipher key: the setting "password/key" of kpx.conf in the programs'
// folder, or KPX_PASSWORD_KEY, defaulting to the key the stored passwords
// were written with.
QString PasswordKey();
void SetPasswordKeyForTests(const QString& key);
// Empty when the key has what the cipher needs (8 characters of the
// square, the first a letter); else the message for the user. The
// programs refuse to start, after the message, when CheckPasswordKey fails.
QString PasswordKeyProblem();
bool CheckPasswordKey();

} // namespace kpx
