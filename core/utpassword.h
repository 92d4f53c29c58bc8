#pragma once

// Enciphering of stored passwords (AES-128-GCM through OpenSSL).
//
// The key is a setting, not a constant of the code: the preferences layer reads
// it and hands it to UtSetPasswordKey at start-up; until then (and when it hands
// an empty key) kUtDefaultPasswordKey is used. The AES key is the first 16 bytes
// of the SHA-256 digest of the key material, so any length of key text will do.
//
// Enciphered form: upper-case hexadecimal text of a random 12-byte nonce, the
// ciphertext of the password's UTF-8 bytes and the 16-byte authentication tag.
// A text that was altered, cut short or enciphered under another key does not
// decipher (it becomes empty). Passwords are never written to any log.

#include <QByteArray>
#include <QString>

// The default key material, used while no other key has been set.
inline constexpr char kUtDefaultPasswordKey[] = "Lindorel 2.0 stored password key";

// Sets the key material for later calls (thread-safe); an empty key restores the default.
void UtSetPasswordKey(const QByteArray &keyMaterial);
// The key material in use.
QByteArray UtPasswordKey();

// Replaces a plain password by its enciphered text; an empty text stays empty.
// False, with the text emptied, when enciphering fails.
bool UtEncipherPassword(QString &text);
// Replaces an enciphered text by the plain password. An empty text stays empty
// (true); a malformed text, or one enciphered under another key, becomes empty
// and false is returned.
bool UtDecipherPassword(QString &text);
