// The document reader against a real HTTP server on 127.0.0.1: navigation as the
// reductions use it, selection by tag path, texts, releases and the live count, the
// library's per-thread count, and every kind of failed load, each within its bound.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/xml/tests/loopback_server.h"
#include "platform/xml/xml.h"

namespace {

using platform::xml::LiveObjects;

const char kForecast[] =
    "<?xml version=\"1.0\"?>\n"
    "<report>\n"
    "  <location city=\"Paris\">\n"
    "    <forecast a0=\"0\" a1=\"1\" a2=\"2\" a3=\"3\" a4=\"4\" a5=\"5\" high=\"20\" low=\"12\" a8=\"8\" sky=\"Sunny &amp; dry\"/>\n"
    "    <!-- the second day -->\n"
    "    <forecast sky=\"Rain\"/>\n"
    "  </location>\n"
    "</report>\n";

std::u16string Text(HXML node) {
  WCHAR buffer[128];
  EXPECT_EQ(XmlGetText(node, buffer, 128), S_OK);
  return buffer;
}
std::u16string Name(HXML node) {
  WCHAR buffer[64];
  EXPECT_EQ(XmlGetNodeName(node, buffer, 64), S_OK);
  return buffer;
}
LONG Length(HXML list) {
  LONG n = -1;
  EXPECT_EQ(XmlGetLength(list, &n), S_OK);
  return n;
}
HXML Item(HXML list, LONG i) {
  HXML node = nullptr;
  EXPECT_EQ(XmlGetItem(list, i, &node), S_OK) << i;
  return node;
}
HXML Children(HXML node) {
  HXML list = nullptr;
  EXPECT_EQ(XmlGetChildNodes(node, &list), S_OK);
  return list;
}

std::u16string Url(const LoopbackServer& server, const std::string& path) {
  const std::string url = "http://" + server.Host() + path;
  return std::u16string(url.begin(), url.end());
}

class XmlReader : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    saved = platform::xml::LoadLimits();
    ASSERT_EQ(XmlCreateDocument(&document), S_OK);
    ASSERT_EQ(XmlSetAsync(document, FALSE), S_OK);
  }
  void TearDown() override {
    server.ReleaseHeld();
    if (document) {
      EXPECT_NE(XmlRelease(document), ULONG(-1));
    }
    EXPECT_EQ(LiveObjects(), 0) << "every object taken was released";
    platform::xml::SetLoadLimits(saved);
    CoUninitialize();
  }

  bool Load(const std::string& path) {
    BOOL loaded = TRUE;
    const HRESULT hr = XmlLoadUrl(document, Url(server, path).c_str(), &loaded);
    EXPECT_EQ(hr, loaded ? S_OK : S_FALSE);
    return loaded;
  }

  void Serve(const std::string& body, const char* type = "text/xml") {
    server.Answer([body, type](const httplib::Request&, httplib::Response& r) { r.set_content(body, type); });
  }

  LoopbackServer server;
  HXML document = nullptr;
  platform::xml::XmlLoadLimits saved;
};

TEST_F(XmlReader, WalksAForecastDocumentAsTheReductionDoes) {
  Serve(kForecast);
  ASSERT_TRUE(Load("/xml?id=1"));
  HXML root = nullptr;
  ASSERT_EQ(XmlGetDocumentElement(document, &root), S_OK);
  EXPECT_EQ(Name(root), u"report");
  HXML rootChildren = Children(root);
  ASSERT_EQ(Length(rootChildren), 1) << "whitespace-only text is not part of the document";
  HXML location = Item(rootChildren, 0);
  BOOL has = FALSE;
  EXPECT_EQ(XmlHasChildNodes(location, &has), S_OK);
  EXPECT_TRUE(has);
  HXML days = Children(location);
  ASSERT_EQ(Length(days), 3);
  HXML first = Item(days, 0), comment = Item(days, 1), second = Item(days, 2);
  XmlNodeType type{};
  EXPECT_EQ(XmlGetNodeType(first, &type), S_OK);
  EXPECT_EQ(type, NODE_ELEMENT);
  EXPECT_EQ(XmlGetNodeType(comment, &type), S_OK);
  EXPECT_EQ(type, NODE_COMMENT);
  EXPECT_EQ(XmlHasChildNodes(first, &has), S_OK);
  EXPECT_FALSE(has);

  // Attributes by their place in the start tag; an attribute's text is its value.
  HXML attributes = nullptr;
  ASSERT_EQ(XmlGetAttributes(first, &attributes), S_OK);
  ASSERT_EQ(Length(attributes), 10);
  const std::pair<int, const char16_t*> expected[] = {{9, u"Sunny & dry"}, {7, u"12"}, {6, u"20"}, {0, u"0"}};
  for (const auto& [position, value] : expected) {
    HXML a = Item(attributes, position);
    EXPECT_EQ(Text(a), value) << position;
    EXPECT_EQ(XmlGetNodeType(a, &type), S_OK);
    EXPECT_EQ(type, NODE_ATTRIBUTE);
    XmlRelease(a);
  }
  HXML none = reinterpret_cast<HXML>(1);
  EXPECT_EQ(XmlGetItem(attributes, 10, &none), S_FALSE);
  EXPECT_EQ(none, nullptr);
  HXML noAttributes = reinterpret_cast<HXML>(1);
  EXPECT_EQ(XmlGetAttributes(comment, &noAttributes), S_FALSE) << "a comment has no attribute list";
  EXPECT_EQ(noAttributes, nullptr);
  EXPECT_EQ(Text(comment), u" the second day ");
  EXPECT_EQ(Name(comment), u"#comment");
  EXPECT_EQ(Text(root), u"") << "no text below the report";

  for (HXML object : {attributes, first, comment, second, days, location, rootChildren, root})
    EXPECT_NE(XmlRelease(object), ULONG(-1));
  EXPECT_EQ(LiveObjects(), 1) << "only the document is left";
}

TEST_F(XmlReader, SelectsElementsByTagNameAndByPath) {
  Serve(
      "<rss><channel><title>Rates</title>"
      "<item><title> 1 USD = 0.9 EUR </title></item>"
      "<item><description>no title</description></item>"
      "<item><title>1 USD = 7.1 <![CDATA[CNY]]></title></item>"
      "</channel><item><title>outside the channel</title></item></rss>");
  ASSERT_TRUE(Load("/RSS/USD.xml"));
  const std::pair<const char16_t*, std::vector<std::u16string>> cases[] = {
      {u"channel/item/title", {u"1 USD = 0.9 EUR", u"1 USD = 7.1 CNY"}},
      {u"item/title", {u"1 USD = 0.9 EUR", u"1 USD = 7.1 CNY", u"outside the channel"}},
      {u"title", {u"Rates", u"1 USD = 0.9 EUR", u"1 USD = 7.1 CNY", u"outside the channel"}},
      {u"channel", {u"Rates 1 USD = 0.9 EUR no title1 USD = 7.1 CNY"}},
      {u"rss/channel/item/description", {u"no title"}},
      {u"feed", {}},
  };
  for (const auto& [path, texts] : cases) {
    HXML list = nullptr;
    ASSERT_EQ(XmlGetElementsByTagName(document, path, &list), S_OK);
    std::vector<std::u16string> got;
    for (LONG i = 0; i < Length(list); ++i) {
      HXML node = Item(list, i);
      got.push_back(Text(node));
      XmlRelease(node);
    }
    EXPECT_EQ(got, texts) << std::string(path, path + std::char_traits<char16_t>::length(path));
    XmlRelease(list);
  }
}

TEST_F(XmlReader, TextsAreCutToTheBufferWithoutSplittingACharacter) {
  Serve("<a>\xF0\x9F\x8C\xA7 rain, caf\xC3\xA9</a>");  // a cloud sign outside the 16-bit range
  ASSERT_TRUE(Load("/"));
  HXML root = nullptr;
  ASSERT_EQ(XmlGetDocumentElement(document, &root), S_OK);
  EXPECT_EQ(Text(root), u"\U0001F327 rain, caf\u00E9");
  WCHAR small[2] = {u'x', u'x'};
  EXPECT_EQ(XmlGetText(root, small, 2), S_OK);
  EXPECT_EQ(small[0], 0) << "half of a surrogate pair is never stored";
  WCHAR four[4];
  EXPECT_EQ(XmlGetText(root, four, 4), S_OK);
  EXPECT_EQ(std::u16string(four), u"\U0001F327 ");
  XmlRelease(root);
}

TEST_F(XmlReader, NodesOutliveTheirDocumentAndAReleaseCountsOnce) {
  Serve("<a><b>one</b></a>");
  ASSERT_TRUE(Load("/"));
  HXML root = nullptr;
  ASSERT_EQ(XmlGetDocumentElement(document, &root), S_OK);
  // Reloading replaces the document's content; the node taken before still shows the old one.
  Serve("<c/>");
  ASSERT_TRUE(Load("/"));
  EXPECT_EQ(Text(root), u"one");
  EXPECT_EQ(XmlRelease(document), 1u);
  document = nullptr;
  EXPECT_EQ(Name(root), u"a");
  EXPECT_EQ(XmlRelease(root), 0u);
  EXPECT_EQ(XmlRelease(root), ULONG(-1)) << "a second release is refused";
  WCHAR buffer[8];
  EXPECT_EQ(XmlGetText(root, buffer, 8), E_INVALIDARG);
}

TEST_F(XmlReader, OnlySynchronousLoadingIsOffered) { EXPECT_EQ(XmlSetAsync(document, TRUE), E_NOTIMPL); }

TEST(XmlLibrary, IsInitialisedPerThreadAndBalanced) {
  HXML document = reinterpret_cast<HXML>(1);
  std::thread([&] { EXPECT_EQ(XmlCreateDocument(&document), CO_E_NOTINITIALIZED); }).join();
  EXPECT_EQ(document, nullptr);
  const long before = platform::xml::LiveInitialisations();
  std::thread([&] {
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    EXPECT_EQ(platform::xml::LiveInitialisations(), before + 2);
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();  // one too many is ignored
  }).join();
  EXPECT_EQ(platform::xml::LiveInitialisations(), before);
}

// Every bad response below is well-formed XML as far as it arrives, except where the
// fault is the document itself: the load fails for the fault named, not by accident.

// A port on which nothing listens.
int ClosedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  close(s);
  return ntohs(address.sin_port);
}

std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

TEST_F(XmlReader, EveryKindOfBadResponseFailsTheLoad) {
  platform::xml::XmlLoadLimits limits;
  limits.totalMs = 700;
  platform::xml::SetLoadLimits(limits);
  LoopbackServer* s = &server;
  struct Case {
    const char* what;
    LoopbackServer::Handler handler;
  };
  const Case cases[] = {
      {"status 500", [](auto&, auto& r) { r.status = 500; r.set_content("<a/>", "text/xml"); }},
      {"status 404", [](auto&, auto& r) { r.status = 404; r.set_content("<a/>", "text/xml"); }},
      {"not XML", [](auto&, auto& r) { r.set_content("\x01\x02garbage<<>>", "text/xml"); }},
      {"plain text", [](auto&, auto& r) { r.set_content("Sunny", "text/plain"); }},
      {"an empty body", [](auto&, auto& r) { r.set_content("", "text/xml"); }},
      {"an unclosed element", [](auto&, auto& r) { r.set_content("<report><location>", "text/xml"); }},
      {"a hung server", [s](auto&, auto& r) { s->Hold(); r.set_content("<a/>", "text/xml"); }},
      {"a body cut short", [](auto&, auto& r) {
         r.set_content_provider(1000, "text/xml", [](size_t offset, size_t, httplib::DataSink& sink) {
           if (offset > 0) return false;  // closes the connection after 100 of the 1000 bytes
           sink.write("<a/>", 4);
           sink.write(std::string(96, ' ').data(), 96);
           return true;
         });
       }},
      {"50 MB announced", [](auto&, auto& r) {
         r.set_content_provider(50u << 20, "text/xml", [](size_t offset, size_t length, httplib::DataSink& sink) {
           std::string block(std::min<size_t>(length, 65536), ' ');
           if (offset == 0) block.replace(0, 4, "<a/>");
           return sink.write(block.data(), block.size());
         });
       }},
      {"50 MB unannounced", [](auto&, auto& r) {
         r.set_chunked_content_provider("text/xml", [sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
           if (sent == 0) sink.write("<a/>", 4);
           const std::string block(65536, ' ');
           sent += block.size();
           if (sent >= (50u << 20)) { sink.done(); return true; }
           return sink.write(block.data(), block.size());
         });
       }},
      {"100 000 nested elements", [](auto&, auto& r) { r.set_content(Nested(100000), "text/xml"); }},
      {"a redirect to another scheme", [](auto&, auto& r) { r.set_redirect("ftp://127.0.0.1/a.xml"); }},
  };
  for (const Case& c : cases) {
    server.Answer(c.handler);
    EXPECT_FALSE(Load("/xml?id=1")) << c.what;
    HXML root = reinterpret_cast<HXML>(1);
    EXPECT_EQ(XmlGetDocumentElement(document, &root), S_FALSE) << c.what << ": the document is empty";
    EXPECT_EQ(root, nullptr);
  }
}

TEST_F(XmlReader, OnlyHttpAndHttpsAreFetchedAndRefusedServersFail) {
  Serve("<a/>");
  const std::u16string refused = u"http://127.0.0.1:" + [] {
    const std::string p = std::to_string(ClosedPort());
    return std::u16string(p.begin(), p.end());
  }() + u"/xml";
  const std::u16string port = Url(server, "").substr(7);  // "127.0.0.1:N"
  const std::u16string urls[] = {
      refused,
      u"file:///etc/hostname",
      u"ftp://" + port + u"/a.xml",
      u"https://" + port + u"/a.xml",      // a plain server does not speak TLS
      u"http://" + port + u"/a b.xml",     // blanks are never sent
  };
  for (const std::u16string& url : urls) {
    BOOL loaded = TRUE;
    EXPECT_EQ(XmlLoadUrl(document, url.c_str(), &loaded), S_FALSE);
    EXPECT_FALSE(loaded) << std::string(url.begin(), url.end());
  }
}

TEST_F(XmlReader, FollowsARedirectWithinItsSchemeAndDepthUpToTheBound) {
  const int depth = platform::xml::LoadLimits().maxDepth;
  server.Answer([depth](const httplib::Request& request, httplib::Response& r) {
    if (request.path == "/old") r.set_redirect("/new");
    else r.set_content(Nested(depth), "text/xml");
  });
  EXPECT_TRUE(Load("/old"));
  EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/old", "/new"}));
}

}  // namespace
