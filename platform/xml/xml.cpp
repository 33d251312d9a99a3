// The document reader's objects over pugixml: the per-thread library count, documents,
// nodes and lists in a registry of live objects, navigation, selection and texts.
#include "platform/xml/xml.h"

#include <pugixml.hpp>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/xml/transport.h"

namespace {

// A parsed document; shared by the document object and every node and list taken from it,
// so that they outlive a release or a reload of the document object.
struct Tree {
  pugi::xml_document document;
};

// A node of a tree: an element, text or other node, or one attribute of an element.
struct NodeRef {
  pugi::xml_node node;
  pugi::xml_attribute attribute;  // set for an attribute node; `node` is then its element
};

enum class Kind { Document, Node, List };

}  // namespace

struct XmlObject__ {
  Kind kind;
  std::shared_ptr<Tree> tree;   // a document's content (null while empty); what a node or list lies in
  NodeRef ref;                  // Node
  std::vector<NodeRef> items;   // List
};

namespace {

std::mutex registryLock;                                   // guards the registry
std::unordered_set<XmlObject__*>& registry = *new std::unordered_set<XmlObject__*>;  // live objects
std::atomic<long> liveInitialisations{0};                  // over all threads
thread_local int threadInitialisations = 0;                // this thread's unbalanced successes

HRESULT Hand(XmlObject__* object, HXML* out) {
  {
    std::lock_guard<std::mutex> hold(registryLock);
    registry.insert(object);
  }
  *out = object;
  return S_OK;
}

// The object behind a handle, or null (with the last error set) for one the reader does not hold.
XmlObject__* Find(HXML handle, Kind kind) {
  std::lock_guard<std::mutex> hold(registryLock);
  if (!handle || !registry.count(handle) || handle->kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return handle;
}

HRESULT NewNode(const std::shared_ptr<Tree>& tree, NodeRef ref, HXML* out) {
  auto* object = new (std::nothrow) XmlObject__{Kind::Node, tree, ref, {}};
  if (!object) return E_OUTOFMEMORY;
  return Hand(object, out);
}

HRESULT NewList(const std::shared_ptr<Tree>& tree, std::vector<NodeRef> items, HXML* out) {
  auto* object = new (std::nothrow) XmlObject__{Kind::List, tree, {}, std::move(items)};
  if (!object) return E_OUTOFMEMORY;
  return Hand(object, out);
}

// ---- texts ----------------------------------------------------------------------------------

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string Utf16(const char* text) {
  std::u16string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    unsigned code = *p, extra = 0;
    if (code >= 0xF0 && code < 0xF5) { code &= 0x07; extra = 3; }
    else if (code >= 0xE0) { code &= 0x0F; extra = 2; }
    else if (code >= 0xC2 && code < 0xE0) { code &= 0x1F; extra = 1; }
    else if (code >= 0x80) { out += u'\uFFFD'; ++p; continue; }
    ++p;
    bool bad = false;
    for (unsigned i = 0; i < extra; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) { bad = true; break; }
      code = (code << 6) | (*p & 0x3F);
    }
    if (bad || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) { out += u'\uFFFD'; continue; }
    if (code >= 0x10000) {
      code -= 0x10000;
      out += char16_t(0xD800 + (code >> 10));
      out += char16_t(0xDC00 + (code & 0x3FF));
    } else {
      out += char16_t(code);
    }
  }
  return out;
}

HRESULT CopyOut(const std::u16string& text, WCHAR* buffer, int size) {
  if (!buffer || size <= 0) return E_POINTER;
  size_t n = std::min(text.size(), size_t(size - 1));
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;  // keep pairs whole
  std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return S_OK;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text below a node: every text and CDATA node joined, in document order.
std::string TextBelow(pugi::xml_node top) {
  std::string text;
  for (pugi::xml_node n = top.first_child(); n;) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
    if (n.first_child()) { n = n.first_child(); continue; }
    while (n && n != top && !n.next_sibling()) n = n.parent();
    if (!n || n == top) break;
    n = n.next_sibling();
  }
  size_t start = 0, end = text.size();
  while (start < end && IsBlank(text[start])) ++start;
  while (end > start && IsBlank(text[end - 1])) --end;
  return text.substr(start, end - start);
}

std::string NodeText(const NodeRef& ref) {
  if (ref.attribute) return ref.attribute.value();
  switch (ref.node.type()) {
    case pugi::node_element:
    case pugi::node_document: return TextBelow(ref.node);
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi: return ref.node.value();
    default: return {};
  }
}

std::string NodeName(const NodeRef& ref) {
  if (ref.attribute) return ref.attribute.name();
  switch (ref.node.type()) {
    case pugi::node_element:
    case pugi::node_pi: return ref.node.name();
    case pugi::node_pcdata: return "#text";
    case pugi::node_cdata: return "#cdata-section";
    case pugi::node_comment: return "#comment";
    case pugi::node_document: return "#document";
    default: return {};
  }
}

XmlNodeType NodeType(const NodeRef& ref) {
  if (ref.attribute) return NODE_ATTRIBUTE;
  switch (ref.node.type()) {
    case pugi::node_element: return NODE_ELEMENT;
    case pugi::node_cdata: return NODE_CDATA_SECTION;
    case pugi::node_comment: return NODE_COMMENT;
    case pugi::node_pi: return NODE_PROCESSING_INSTRUCTION;
    case pugi::node_document: return NODE_DOCUMENT;
    default: return NODE_TEXT;
  }
}

// ---- selection ------------------------------------------------------------------------------

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

bool NameMatches(pugi::xml_node element, const std::string& name) {
  return element.type() == pugi::node_element && (name == "*" || name == element.name());
}

// The element's own name matches the last part, its parent's the one before, and so on.
bool PathMatches(pugi::xml_node element, const std::vector<std::string>& parts) {
  for (size_t i = parts.size(); i-- > 0; element = element.parent())
    if (!NameMatches(element, parts[i])) return false;
  return true;
}

// Every element, in document order, without recursion.
template <class Visit>
void EachElement(pugi::xml_node top, Visit visit) {
  for (pugi::xml_node n = top.first_child(); n;) {
    if (n.type() == pugi::node_element) visit(n);
    if (n.first_child()) { n = n.first_child(); continue; }
    while (n && n != top && !n.next_sibling()) n = n.parent();
    if (!n || n == top) break;
    n = n.next_sibling();
  }
}

// The deepest element nesting of the tree, counted until it passes `limit`.
int Depth(pugi::xml_node top, int limit) {
  int depth = 0, deepest = 0;
  for (pugi::xml_node n = top.first_child(); n && deepest <= limit;) {
    if (n.first_child()) {
      n = n.first_child();
      deepest = std::max(deepest, ++depth);
      continue;
    }
    while (n && n != top && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (!n || n == top) break;
    n = n.next_sibling();
  }
  return deepest;
}

// Parses `bytes` into the document object; false (document empty) when it is not a
// well-formed document within the depth bound.
bool Parse(XmlObject__* document, const std::string& bytes) {
  document->tree.reset();
  auto tree = std::make_shared<Tree>();
  const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;
  const pugi::xml_parse_result parsed = tree->document.load_buffer(bytes.data(), bytes.size(), options);
  if (!parsed || !tree->document.document_element()) return false;
  if (Depth(tree->document, platform::xml::LoadLimits().maxDepth) > platform::xml::LoadLimits().maxDepth) return false;
  document->tree = std::move(tree);
  return true;
}

std::mutex limitsLock;                       // guards limits
platform::xml::XmlLoadLimits limits;         // the bounds of every load

}  // namespace

// ---- the library ------------------------------------------------------------------------------

HRESULT CoInitializeEx(void*, DWORD coInit) {
  if (coInit != COINIT_MULTITHREADED) return E_INVALIDARG;
  platform::xml::StartTransport();
  ++liveInitialisations;
  return threadInitialisations++ ? S_FALSE : S_OK;
}

void CoUninitialize() {
  if (threadInitialisations == 0) return;
  --threadInitialisations;
  --liveInitialisations;
}

// ---- documents --------------------------------------------------------------------------------

HRESULT XmlCreateDocument(HXML* document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  if (threadInitialisations == 0) return CO_E_NOTINITIALIZED;
  auto* object = new (std::nothrow) XmlObject__{Kind::Document, nullptr, {}, {}};
  if (!object) return E_OUTOFMEMORY;
  return Hand(object, document);
}

HRESULT XmlSetAsync(HXML document, BOOL async) {
  if (!Find(document, Kind::Document)) return E_INVALIDARG;
  return async ? E_NOTIMPL : S_OK;
}

HRESULT XmlLoadUrl(HXML document, const WCHAR* url, BOOL* loaded) {
  XmlObject__* d = Find(document, Kind::Document);
  if (!d) return E_INVALIDARG;
  if (!url || !loaded) return E_POINTER;
  std::string body;
  *loaded = platform::xml::Fetch(url, platform::xml::LoadLimits(), &body) && Parse(d, body);
  if (!*loaded) d->tree.reset();
  return *loaded ? S_OK : S_FALSE;
}

HRESULT XmlLoadText(HXML document, const char* text, size_t size, BOOL* loaded) {
  XmlObject__* d = Find(document, Kind::Document);
  if (!d) return E_INVALIDARG;
  if ((!text && size) || !loaded) return E_POINTER;
  *loaded = Parse(d, std::string(text ? text : "", size));
  return *loaded ? S_OK : S_FALSE;
}

HRESULT XmlGetDocumentElement(HXML document, HXML* element) {
  if (!element) return E_POINTER;
  *element = nullptr;
  XmlObject__* d = Find(document, Kind::Document);
  if (!d) return E_INVALIDARG;
  if (!d->tree) return S_FALSE;
  return NewNode(d->tree, NodeRef{d->tree->document.document_element(), {}}, element);
}

HRESULT XmlGetElementsByTagName(HXML document, const WCHAR* path, HXML* list) {
  if (!list || !path) return E_POINTER;
  *list = nullptr;
  XmlObject__* d = Find(document, Kind::Document);
  if (!d) return E_INVALIDARG;
  std::vector<NodeRef> found;
  if (d->tree) {
    std::string narrow;
    for (const WCHAR* p = path; *p; ++p) narrow += char(*p < 0x80 ? *p : '?');  // tag names of the feeds are ASCII
    const std::vector<std::string> parts = SplitPath(narrow);
    EachElement(d->tree->document, [&](pugi::xml_node e) {
      if (PathMatches(e, parts)) found.push_back(NodeRef{e, {}});
    });
  }
  return NewList(d->tree, std::move(found), list);
}

// ---- nodes ------------------------------------------------------------------------------------

HRESULT XmlGetChildNodes(HXML node, HXML* list) {
  if (!list) return E_POINTER;
  *list = nullptr;
  XmlObject__* n = Find(node, Kind::Node);
  if (!n) return E_INVALIDARG;
  std::vector<NodeRef> children;
  if (!n->ref.attribute)
    for (pugi::xml_node child = n->ref.node.first_child(); child; child = child.next_sibling())
      children.push_back(NodeRef{child, {}});
  return NewList(n->tree, std::move(children), list);
}

HRESULT XmlGetAttributes(HXML node, HXML* list) {
  if (!list) return E_POINTER;
  *list = nullptr;
  XmlObject__* n = Find(node, Kind::Node);
  if (!n) return E_INVALIDARG;
  if (n->ref.attribute || n->ref.node.type() != pugi::node_element) return S_FALSE;
  std::vector<NodeRef> attributes;
  for (pugi::xml_attribute a = n->ref.node.first_attribute(); a; a = a.next_attribute())
    attributes.push_back(NodeRef{n->ref.node, a});
  return NewList(n->tree, std::move(attributes), list);
}

HRESULT XmlGetNodeType(HXML node, XmlNodeType* type) {
  if (!type) return E_POINTER;
  XmlObject__* n = Find(node, Kind::Node);
  if (!n) return E_INVALIDARG;
  *type = NodeType(n->ref);
  return S_OK;
}

HRESULT XmlHasChildNodes(HXML node, BOOL* hasChildren) {
  if (!hasChildren) return E_POINTER;
  XmlObject__* n = Find(node, Kind::Node);
  if (!n) return E_INVALIDARG;
  *hasChildren = !n->ref.attribute && n->ref.node.first_child() ? TRUE : FALSE;
  return S_OK;
}

HRESULT XmlGetText(HXML node, WCHAR* buffer, int size) {
  XmlObject__* n = Find(node, Kind::Node);
  if (!n) return E_INVALIDARG;
  return CopyOut(Utf16(NodeText(n->ref).c_str()), buffer, size);
}

HRESULT XmlGetNodeName(HXML node, WCHAR* buffer, int size) {
  XmlObject__* n = Find(node, Kind::Node);
  if (!n) return E_INVALIDARG;
  return CopyOut(Utf16(NodeName(n->ref).c_str()), buffer, size);
}

// ---- lists ------------------------------------------------------------------------------------

HRESULT XmlGetLength(HXML list, LONG* length) {
  if (!length) return E_POINTER;
  XmlObject__* l = Find(list, Kind::List);
  if (!l) return E_INVALIDARG;
  *length = LONG(l->items.size());
  return S_OK;
}

HRESULT XmlGetItem(HXML list, LONG index, HXML* node) {
  if (!node) return E_POINTER;
  *node = nullptr;
  XmlObject__* l = Find(list, Kind::List);
  if (!l) return E_INVALIDARG;
  if (index < 0 || size_t(index) >= l->items.size()) return S_FALSE;
  return NewNode(l->tree, l->items[size_t(index)], node);
}

// ---- release ----------------------------------------------------------------------------------

ULONG XmlRelease(HXML object) {
  XmlObject__* owned = nullptr;
  ULONG left;
  {
    std::lock_guard<std::mutex> hold(registryLock);
    if (!object || !registry.erase(object)) return ULONG(-1);
    owned = object;
    left = ULONG(registry.size());
  }
  delete owned;
  return left;
}

namespace platform::xml {

XmlLoadLimits LoadLimits() {
  std::lock_guard<std::mutex> hold(limitsLock);
  return limits;
}

void SetLoadLimits(const XmlLoadLimits& newLimits) {
  std::lock_guard<std::mutex> hold(limitsLock);
  limits = newLimits;
}

long LiveObjects() {
  std::lock_guard<std::mutex> hold(registryLock);
  return long(registry.size());
}

long LiveInitialisations() { return liveInitialisations.load(); }

}  // namespace platform::xml
