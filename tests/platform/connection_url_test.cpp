// Connection addresses split into their parts: a table of good and bad ones,
// then the managed entry with its report.

#include <gtest/gtest.h>

#include <string>

#include "platform/natives/connection_url.h"
#include "runtime/managed_test_support.h"

namespace {

// The parts as "scheme|host|port|path|query", a missing query as "-".
std::string Describe(const std::u16string& url, const ConnectionUrl& u) {
  auto part = [&](ConnectionUrl::Part p) {
    return p.length < 0 ? std::string("-") : managed_test::Narrow(url.substr(p.start, p.length));
  };
  return part(u.scheme) + "|" + part(u.host) + "|" + std::to_string(u.port) + "|" + part(u.path) + "|" +
         part(u.query);
}

// The host ends at a ':' or '/', and the path must start with '/'. The query runs from the first
// '?' to the end and keeps that mark, so "?x=1?y=2" is one query. Port 0 stands both for no port
// and for a written ":0".
TEST(ConnectionUrlTest, SplitsGoodAddressesAndRefusesBadOnes) {
  struct Case {
    std::u16string url;
    const char* parts;  // null: refused
  };
  const Case cases[] = {
      {u"http://host/path", "http|host|0|/path|-"},
      {u"http://host:8080/p?q=1", "http|host|8080|/p|?q=1"},
      {u"socket://10.0.0.1:65535/", "socket|10.0.0.1|65535|/|-"},
      {u"http://host/", "http|host|0|/|-"},
      {u"http://host/a/b?x=1?y=2", "http|host|0|/a/b|?x=1?y=2"},
      {u"http://host/?", "http|host|0|/|?"},
      {u"http://host/a:b", "http|host|0|/a:b|-"},  // a ':' after the '/' is the path's
      {u"file:///data", "file||0|/data|-"},
      {u"://host/p", "|host|0|/p|-"},
      {u"http://host:0/p", "http|host|0|/p|-"},
      {u"http://host", nullptr},            // no '/' after the host
      {u"http://host?q=1", nullptr},        // the query comes after a path
      {u"host/path", nullptr},              // no "://"
      {u"http:/host/path", nullptr},
      {u"", nullptr},
      {u"http://host:/p", nullptr},         // a ':' without digits
      {u"http://host:80a/p", nullptr},
      {u"http://host:-1/p", nullptr},
      {u"http://host:65536/p", nullptr},
      {u"http://host:4294967376/p", nullptr},  // 2^32 + 80: no wrap to 80
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(managed_test::Narrow(c.url));
    ConnectionUrl u;
    bool split = SplitConnectionUrl(c.url.data(), static_cast<int32_t>(c.url.size()), &u);
    // A mismatch ends the whole test here, before parts that may be null is used; the trace names
    // the address at fault.
    ASSERT_EQ(split, c.parts != nullptr);
    if (split) {
      EXPECT_EQ(Describe(c.url, u), c.parts);
    }
  }
}

class ParseConnectionUrlTest : public managed_test::ManagedTest {};

TEST_F(ParseConnectionUrlTest, GivesThePartsAsStringsAndReportsBadAddresses) {
  String* url = managed_test::Str(u"http://example.org:81/index?x");
  ConnectionUrl u;
  ASSERT_TRUE(ParseConnectionURL(url, &u));
  EXPECT_EQ(managed_test::Text(ConnectionUrlPartString(url, u.scheme)), u"http");
  EXPECT_EQ(managed_test::Text(ConnectionUrlPartString(url, u.host)), u"example.org");
  EXPECT_EQ(u.port, 81);
  EXPECT_EQ(managed_test::Text(ConnectionUrlPartString(url, u.path)), u"/index");
  EXPECT_EQ(managed_test::Text(ConnectionUrlPartString(url, u.query)), u"?x");

  String* noQuery = managed_test::Str(u"http://h/p");
  ASSERT_TRUE(ParseConnectionURL(noQuery, &u));
  // A missing query gives null, not an empty string. The same u held "?x" from the parse before,
  // so this also shows that a new parse replaces the old query.
  EXPECT_EQ(ConnectionUrlPartString(noQuery, u.query), nullptr);

  EXPECT_FALSE(ParseConnectionURL(nullptr, &u));
  EXPECT_FALSE(ParseConnectionURL(managed_test::Str(u"http://host"), &u));
  // Two lines for two failures: the null address and the one without a path each report once, and
  // the good parses before them add nothing.
  EXPECT_EQ(log.Take(), managed_test::Logged({"ParseConnectionURL", "ParseConnectionURL"}));
}

}  // namespace
