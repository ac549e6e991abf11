#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// Device web pages: an HTTP GET to port 80 of the device, the body decoded from
// gzip or deflate, the HTML reduced to its text nodes.

using WebTextHandler = std::function<void(const std::string& text)>;

// Largest decoded body we keep; a device page is a few kilobytes, anything
// near this is not a status page (or is a compression bomb).
constexpr size_t kWebPageMaxBytes = 8u * 1024u * 1024u;

// Fetches "http://" + host + path. True with the decoded body when a success
// status arrived whole within timeOutMs (the whole request, redirects included);
// false for no server, a time-out, an error status, an oversized body, or a
// redirect to any host but `host` (followed there, over http or https).
// False as well soon after `stop`, when given, comes to hold: a scan's Stop
// does not wait out a device whose web server has gone quiet.
bool FetchWebPage(const std::string& host, const std::string& path, int32_t timeOutMs, std::string& body,
                  const std::atomic<bool>* stop = nullptr);

// Runs the HTML parser over a page and hands every text node to onText in
// document order. The text keeps the page's own bytes, one byte per character,
// whatever character set the page declares; entities come out decoded (those
// beyond one byte as "?"). Script and style contents are not text of the page.
void ForEachHtmlTextNode(const std::string& html, const WebTextHandler& onText);

// FetchWebPage, then ForEachHtmlTextNode over the body. False when the fetch
// failed, in which case onText was never called.
bool ReadWebPageText(const std::string& host, const std::string& path, int32_t timeOutMs,
                     const WebTextHandler& onText, const std::atomic<bool>* stop = nullptr);

