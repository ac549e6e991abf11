/*
 * Enciphers a record with Blowfish in CBC mode under a key made from a password, and turns such a
 * record back into plain text. Both directions build the key the same way through KeyFor, so a
 * record deciphers only with the password that made it. EncipherRecord pads the text, enciphers it
 * and puts the IV in front. DecipherRecord takes the IV off the front, deciphers the rest, then
 * checks and strips the padding.
 */
#include "webedition/RecordCipher.h"

#include <nettle/blowfish.h>
#include <nettle/cbc.h>
#include <nettle/sha2.h>

#include <vector>

namespace {

constexpr std::size_t kBlock = BLOWFISH_BLOCK_SIZE;
constexpr std::size_t kRecordKeyBytes = 16;
// The IV is exactly one cipher block, so it can seed the CBC chain directly.
static_assert(kBlock == std::tuple_size_v<RecordIv>);

blowfish_ctx KeyFor(std::string_view password)
{
    sha256_ctx hash;
    sha256_init(&hash);
    sha256_update(&hash, password.size(), reinterpret_cast<const uint8_t*>(password.data()));
    uint8_t key[kRecordKeyBytes];
    sha256_digest(&hash, sizeof key, key);  // the first bytes of the digest
    blowfish_ctx ctx;
    // A weak key only lowers the cipher's margin; the key is fixed by the password.
    blowfish_set_key(&ctx, sizeof key, key);
    return ctx;
}

} // namespace

std::string EncipherRecord(std::string_view plain, std::string_view password, const RecordIv& iv)
{
    // Always 1 to 8 bytes, never 0. For example, 13 bytes give 13 % 8 = 5 and a pad of 3, making
    // 16; 16 bytes get a whole block of 8, so the last byte always says how much to strip.
    const std::size_t pad = kBlock - plain.size() % kBlock;
    std::vector<uint8_t> blocks(plain.begin(), plain.end());
    blocks.insert(blocks.end(), pad, static_cast<uint8_t>(pad));

    blowfish_ctx ctx = KeyFor(password);
    uint8_t chain[kBlock];
    // cbc_encrypt advances the chain buffer in place, so a copy keeps the caller's iv unchanged
    // for the header written below.
    std::copy(iv.begin(), iv.end(), chain);
    std::vector<uint8_t> out(blocks.size());
    cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(blowfish_encrypt), kBlock, chain, blocks.size(),
                out.data(), blocks.data());

    std::string data(reinterpret_cast<const char*>(iv.data()), iv.size());
    data.append(reinterpret_cast<const char*>(out.data()), out.size());
    return data;
}

std::optional<std::string> DecipherRecord(std::string_view data, std::string_view password)
{
    // The data must hold the IV and at least one block, all in whole blocks. Both 8 bytes (IV
    // alone) and 20 bytes give nothing.
    if (data.size() < 2 * kBlock || data.size() % kBlock != 0)
        return std::nullopt;
    uint8_t chain[kBlock];
    std::copy(data.begin(), data.begin() + kBlock, chain);
    const std::string_view cipherText = data.substr(kBlock);

    blowfish_ctx ctx = KeyFor(password);
    std::vector<uint8_t> plain(cipherText.size());
    cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(blowfish_decrypt), kBlock, chain, cipherText.size(),
                plain.data(), reinterpret_cast<const uint8_t*>(cipherText.data()));

    // At least one block was deciphered here, so back() has a byte to read.
    const std::size_t pad = plain.back();
    if (pad == 0 || pad > kBlock)
        return std::nullopt;
    for (std::size_t i = plain.size() - pad; i < plain.size(); ++i)
        if (plain[i] != pad)
            return std::nullopt;
    return std::string(reinterpret_cast<const char*>(plain.data()), plain.size() - pad);
}
