#pragma once
// The part of expat's interface the xlsx reader uses, for the page: the XML is
// parsed a block at a time by the page's SAX parser (sax, through
// web/site/xlsxhooks.js), whose events reach the handlers as expat's would, so
// that the reader, its limits and its messages are the native ones. A
// message of XML that is not well-formed is in that parser's words.
#include <cstddef>

#define XMLCALL
using XML_Char = char;
using XML_Bool = unsigned char;
using XML_Size = unsigned long;
inline constexpr XML_Bool XML_FALSE = 0;

enum XML_Status { XML_STATUS_ERROR = 0, XML_STATUS_OK = 1 };
// 0 for none; else which of the messages the parser has given.
using XML_Error = int;

using XML_StartElementHandler = void(XMLCALL*)(void* data, const XML_Char* name, const XML_Char** attributes);
using XML_EndElementHandler = void(XMLCALL*)(void* data, const XML_Char* name);
using XML_CharacterDataHandler = void(XMLCALL*)(void* data, const XML_Char* text, int length);
using XML_StartDoctypeDeclHandler = void(XMLCALL*)(void* data, const XML_Char* name, const XML_Char* system,
                                                   const XML_Char* pub, int internal);

struct XML_ParserStruct;
using XML_Parser = XML_ParserStruct*;

XML_Parser XML_ParserCreate(const XML_Char* encoding);
void XML_ParserFree(XML_Parser parser);
void XML_SetUserData(XML_Parser parser, void* data);
void XML_SetElementHandler(XML_Parser parser, XML_StartElementHandler start, XML_EndElementHandler end);
void XML_SetCharacterDataHandler(XML_Parser parser, XML_CharacterDataHandler text);
void XML_SetStartDoctypeDeclHandler(XML_Parser parser, XML_StartDoctypeDeclHandler doctype);
// No handler is called after this; the parse then fails.
XML_Status XML_StopParser(XML_Parser parser, XML_Bool resumable);
XML_Status XML_Parse(XML_Parser parser, const char* bytes, int size, int final);
XML_Error XML_GetErrorCode(XML_Parser parser);
const XML_Char* XML_ErrorString(XML_Error code);
XML_Size XML_GetCurrentLineNumber(XML_Parser parser);
