#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/files/bV_StorageKind.h"
#include "core/values/bV_Data.h"

// Data and save files: value tables stored as JSON text through the file
// manager, in one of its storage kinds (plain, scrambled, checksummed, both).

// Writes the table's JSON text to sPath (an indented text without the line break it
// begins with); a failed write is logged by the file manager and leaves the old file
// in place. Data nested deeper than the JSON reader takes are not written (logged):
// the old file stays rather than one that could never be loaded back.
void SaveDataFile(const bV_DataTable* pTable, const std::string& sPath, int iKind, bool bCompact);

// The parsed file, owned by the caller; null when the file is missing, corrupt
// or not valid JSON.
bV_Data* LoadDataFile(const std::string& sPath, int iKind);

// A data file as far as it was read, for a caller that writes over it only when it was
// read whole.
struct bV_DataFileRead
{
    // The parsed value; null when the file is missing, cannot be read, is corrupt or no
    // valid JSON.
    std::unique_ptr<bV_Data> pValue;
    bV_FileResult eResult = bV_FileNotFound;
    // Why a file that is there cannot be read whole (bV_FileNotFound); "" otherwise.
    std::string sFault;
    // The bytes after the value, white space aside, that the reader did not take in
    // (what follows a zero byte ...), and the file's byte where they begin.
    size_t uUnread = 0;
    size_t uUnreadFrom = 0;

    // "12 bytes after its end (from byte 40 on) are not read".
    std::string SayUnread() const;
};
bV_DataFileRead ReadDataFile(const std::string& sPath, int iKind);

// sOut = the JSON text of pValue: all on one line when bCompact, else indented.
void DataToJsonText(const bV_Data* pValue, std::string& sOut, bool bCompact);

// XML text as a table: { <root name> = { attributes as strings, "__type" = the
// element name, "__text" = its leading text, "__childs" = [child elements] } }.
// Text without a root element gives an empty table. The caller owns the result.
bV_DataTable* XmlToDataTable(const std::string& sXml);
