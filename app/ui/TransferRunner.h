#pragma once

#include "FileResult.h"
#include "net/FtpClient.h"

#include <functional>

class TfrmUpdateStatus;

// Runs `transfer` on a thread of its own and returns its result. Until then
// the caller's thread keeps its windows painted and its timers running (input
// waits, as it would behind a blocking transfer); progress reaches `window`,
// when there is one, on the window's thread.
FileResult RunTransfer(const std::function<FileResult(const FtpProgress&)>& transfer,
                       TfrmUpdateStatus* window = nullptr);
