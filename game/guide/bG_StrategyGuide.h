#pragma once

#include <memory>
#include <string>

class bV_DataTable;

// The strategy guide: an XML file whose root "xml" holds a table of contents and
// the guide's chapters, read into the table that the guide screens show:
//
//   <xml>
//     <toc><h2>Contents</h2><ul><li>The harbour</li>...</ul></toc>
//     <guide>
//       <chapter><h2>The harbour</h2>
//         <page><img position="1" src="assets/guide/harbour"/><ul><li>Line</li>...</ul></page>
//       </chapter>
//     </guide>
//   </xml>
//
// gives {toc = {header, chapters = {titles}}, chapters = {{header, pages = {{images =
// {{position, src}}, text}}}}}. A page's text is its list's lines joined by "&nl&",
// the texts' line break; a page with two lists keeps the second, one without a list
// has no text. Elements of other names are skipped at every level, and an entry
// missing from the file leaves its part out.
//
// Reads the file through the file manager. Null when it cannot be read; a file that
// is no guide (not XML, another root) gives the empty guide {toc = {}, chapters = {}}.
std::unique_ptr<bV_DataTable> ReadStrategyGuide(const std::string& sPath);

// The guide from the XML text, as ReadStrategyGuide makes it.
std::unique_ptr<bV_DataTable> ParseStrategyGuide(const std::string& sXml);
