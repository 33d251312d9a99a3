// The XML document reader: a document loaded from an HTTP(S) URL in one synchronous
// call, then walked as a tree of nodes (elements, attributes, text), with element
// selection by tag name or by a path of tag names. The component library that provides
// it is initialised per thread.
//
// Every object the reader hands out (document, node, list) is released once with
// XmlRelease; nodes and lists stay valid after their document is released or reloaded,
// and show the document as it was when they were taken. Whitespace-only text is not
// part of a document; comments and processing instructions are. An object is used by
// one thread at a time; documents are created only on threads that initialised the
// library.
//
// Loading is bounded: connection time, total time and response size (XmlLoadLimits);
// only http:// and https:// are fetched, and a redirect is followed only to the scheme
// the request started with. A response that is not well-formed XML, an HTTP status other
// than 2xx, a refused, dead or hung server, a body cut short or over the size bound, and
// a document nested deeper than the depth bound all fail the load.
//
// The reader has no per-object safety options: callers that would set them skip that step.
#pragma once

#include "platform/base/types.h"

// ---- results ------------------------------------------------------------------------------
typedef LONG HRESULT;
#define S_OK ((HRESULT)0)                          // done
#define S_FALSE ((HRESULT)1)                       // done, but there was nothing (no item, no attributes)
#define E_NOTIMPL ((HRESULT)0x80004001L)           // the operation is not offered (asynchronous loading)
#define E_POINTER ((HRESULT)0x80004003L)           // a null object or out-parameter
#define E_FAIL ((HRESULT)0x80004005L)              // the object cannot do it
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)       // no memory for a new object
#define E_INVALIDARG ((HRESULT)0x80070057L)        // not an object of the reader, or one released already
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L) // this thread has not initialised the library
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// ---- the component library, per thread ------------------------------------------------------
#define COINIT_MULTITHREADED 0x0

// Initialises the library for the calling thread: S_OK the first time, S_FALSE when it
// already was (each success is balanced by one CoUninitialize).
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();

// ---- objects ----------------------------------------------------------------------------------
typedef struct XmlObject__* HXML;  // a document, a node or a list of nodes

enum XmlNodeType {
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
};

// A new, empty document object. CO_E_NOTINITIALIZED on a thread that has not initialised
// the library.
HRESULT XmlCreateDocument(HXML* document);

// Loading is synchronous only: FALSE is accepted, TRUE gives E_NOTIMPL.
HRESULT XmlSetAsync(HXML document, BOOL async);

// Fetches `url` and parses it as the document's new content. S_OK with *loaded TRUE on
// success; S_FALSE with *loaded FALSE when the load failed (the document is then empty).
HRESULT XmlLoadUrl(HXML document, const WCHAR* url, BOOL* loaded);

// The same from text in memory (UTF-8, or any encoding its byte-order mark names).
HRESULT XmlLoadText(HXML document, const char* text, size_t size, BOOL* loaded);

// The document's root element; S_FALSE and NULL for an empty document.
HRESULT XmlGetDocumentElement(HXML document, HXML* element);

// The node's children in document order (an attribute has none).
HRESULT XmlGetChildNodes(HXML node, HXML* list);

// An element's attributes in the order of its start tag; S_FALSE and NULL for a node
// that is not an element.
HRESULT XmlGetAttributes(HXML node, HXML* list);

// Elements of the document, in document order, matching `path`: a tag name, or tag names
// joined by "/" ("channel/item/title": every title element whose parent is an item
// element whose parent is a channel element). "*" matches every element.
HRESULT XmlGetElementsByTagName(HXML document, const WCHAR* path, HXML* list);

// The number of nodes in a list.
HRESULT XmlGetLength(HXML list, LONG* length);

// Node `index` of a list, counted from 0; S_FALSE and NULL outside the list.
HRESULT XmlGetItem(HXML list, LONG index, HXML* node);

HRESULT XmlGetNodeType(HXML node, XmlNodeType* type);
HRESULT XmlHasChildNodes(HXML node, BOOL* hasChildren);

// The node's text into `buffer` (`size` code units, always NUL-terminated, cut short
// where it does not fit, never inside a surrogate pair): an attribute's value; the text of
// a text, CDATA or comment node; for an element or a document, the text of all text
// below it joined, without leading and trailing white space.
HRESULT XmlGetText(HXML node, WCHAR* buffer, int size);

// The node's name into `buffer` as XmlGetText does: the tag name of an element, the
// attribute's name, "#text", "#cdata-section", "#comment" or "#document" for the others.
HRESULT XmlGetNodeName(HXML node, WCHAR* buffer, int size);

// Releases an object once; returns the count of the reader's objects still alive. A
// second release of the same object, or anything not from the reader, is refused:
// (ULONG)-1.
ULONG XmlRelease(HXML object);

namespace platform::xml {

// The bounds of one load.
struct XmlLoadLimits {
  long connectMs = 10000;          // to connect to the server
  long totalMs = 20000;            // for the whole transfer, redirects included
  long maxBytes = 2 * 1024 * 1024; // of the response body
  int maxDepth = 256;              // element nesting
  int maxRedirects = 5;
};

XmlLoadLimits LoadLimits();
void SetLoadLimits(const XmlLoadLimits& limits);  // for tests: short bounds

long LiveObjects();          // objects handed out and not yet released
long LiveInitialisations();  // successful CoInitializeEx calls not yet balanced, all threads

}  // namespace platform::xml
