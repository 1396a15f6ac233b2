// The connection factory supports no connection type.

#include "classlib/javax_microedition_io/connector.h"
#include "stream_test_support.h"

namespace stream_test {
namespace {

using ConnectorTest = StreamTest;

// Passes four names, the last one empty, to each open call of the connector, with and without an
// access mode, and expects null each time instead of a connection or a stream.
TEST_F(ConnectorTest, OpensNothingAndNeverCallsIntoANullConnection) {
  using C = javax_microedition_io_Connector;
  for (const char16_t* name : {u"http://example.org/", u"file:///x", u"socket://h:1", u""}) {
    String* s = Str(name);
    EXPECT_EQ(C::open(s), nullptr);
    for (int32_t mode : {C::READ, C::WRITE, C::READ_WRITE}) EXPECT_EQ(C::open(s, mode), nullptr);
    EXPECT_EQ(Value(C::openInputStream(s)), nullptr);
    EXPECT_EQ(Value(C::openOutputStream(s)), nullptr);
    EXPECT_EQ(Value(C::openDataInputStream(s)), nullptr);
    EXPECT_EQ(Value(C::openDataOutputStream(s)), nullptr);
  }
  // A null name has to end in null as well.
  EXPECT_EQ(Value(C::openInputStream(nullptr)), nullptr);
}

}  // namespace
}  // namespace stream_test
