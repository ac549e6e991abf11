#pragma once

#include <QByteArray>

#include <curl/curl.h>

// The options every transfer of the program's own files takes (updates, the
// web edition's files): no signals, for they run on worker threads; 30 s to
// connect; given up after a minute without data; the error in `errorText`
// (CURL_ERROR_SIZE bytes, alive until the transfer ends); and the
// certificates of the file `authorities` trusted in place of the system's
// when it is set.
void SetTransferOptions(CURL* curl, char* errorText, const QByteArray& authorities);
