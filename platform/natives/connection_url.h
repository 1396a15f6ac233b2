#pragma once
// ParseConnectionURL: a connection address split into its parts,
//   scheme "://" host [":" port] path ["?" query]
// the scheme before "://", the host up to ':' or the next '/', the port's
// decimal digits up to that '/', the path from the '/' (included) up to '?'
// or the end, and the query from the '?' (included) on. Nothing opens
// connections with it.

#include <cstdint>

class String;

struct ConnectionUrl {
  // Units [start, start + length) of the address; length -1: no such part.
  struct Part {
    int32_t start = 0;
    int32_t length = -1;
  };
  Part scheme, host, path, query;
  int32_t port = 0;  // 0 without a ':'
};

constexpr int32_t kMaxConnectionPort = 65535;

// False for an address that is not of that form: no "://", no '/' after the
// host, or a port that is not 1 to 5 decimal digits up to 65535.
bool SplitConnectionUrl(const char16_t* units, int32_t count, ConnectionUrl* out);
// The same on a managed address; a null or malformed one logs
// "ParseConnectionURL" with the stack trace.
bool ParseConnectionURL(String* url, ConnectionUrl* out);
// A part of the address as a new String; null for a missing part.
String* ConnectionUrlPartString(String* url, ConnectionUrl::Part part);
