#pragma once

#include <string>

// The system clipboard: on the desktop the window's, in a browser the page's, which
// also offers its share sheet where the browser has one.
enum class CopyOutcome { Waiting, Copied, Failed };

// Hands a line of text over; returns the request's number for asking how it went.
// A browser answers later, and the running loop is woken when it does.
int copyToClipboard(const std::string& text);
// How request `request` went; Waiting also for a request since overtaken by a newer one.
CopyOutcome copyOutcome(int request);
