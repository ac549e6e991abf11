/*
 * Applies the libcurl options that every transfer shares to one easy handle before the transfer is
 * performed.
 */
#include "net/TransferOptions.h"

void SetTransferOptions(CURL* curl, char* errorText, const QByteArray& authorities)
{
    if (!authorities.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, authorities.constData());  // copied by libcurl
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A limit of 1 byte/s over 60 s ends a transfer that stalls.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
}
