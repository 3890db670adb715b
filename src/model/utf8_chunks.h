#pragma once

// Chunks of record texts (see utf8_text.h) allocated and not yet freed, in the whole program:
// for tests and measurements of what a document holds.
long long LiveUtf8Chunks();
