#pragma once
// Reading a whole stream into one byte array: the application property file
// and File.readAll use it.

#include "runtime/exception.h"

class ByteArray;
class java_io_InputStream;

// Everything the stream has while its available() is above 0, as a new byte
// array; null for a null stream. Reads stop at the first read that gives
// nothing, so a stream whose data end early cannot make it loop. The stream
// is not closed; its exceptions pass to the caller.
MayThrow<ByteArray*> ReadStreamFully(java_io_InputStream* in);
