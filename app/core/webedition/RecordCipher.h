#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Blowfish enciphering of the connection record (nettle).
//
// How the program's password becomes the cipher, and the record's layout:
// - key: the first 16 bytes of the SHA-256 digest of the password's bytes
//   (a 128-bit key, the size that other Blowfish tools use by default);
// - mode: CBC, with an initialisation vector of one block (8 bytes) chosen at
//   random by the writer and stored in front of the enciphered text;
// - padding: PKCS #7 to a whole number of 8-byte blocks, so every text gets
//   1 to 8 bytes, each holding the number of bytes added.
// Record data = IV (8 bytes) + enciphered blocks (at least one). The same
// bytes come out of `openssl enc -bf-cbc -K <key> -iv <IV>`.

// The password of the connection record, stored in the program.
inline constexpr std::string_view kRecordPassword = "Pormadix5210zqe";

using RecordIv = std::array<unsigned char, 8>;

// Enciphers `plain` with `password` under `iv`: the IV followed by the blocks.
std::string EncipherRecord(std::string_view plain, std::string_view password, const RecordIv& iv);

// The plain text of record data; nothing when the data are no whole number of
// blocks after the IV, or the padding is not well formed.
std::optional<std::string> DecipherRecord(std::string_view data, std::string_view password);
