// The structure of an .xls file, checked before libfreexl reads it.
//
// libfreexl follows the tables of the compound file (the OLE2 container:
// header, sector allocation table and its DIFAT extension, directory, mini
// stream) and the lengths of the workbook's BIFF records as the file gives
// them. A damaged or crafted file then makes it read outside its buffers: a
// directory entry whose name claims 65535 bytes was read from the stack, and a
// workbook whose sector chain leaves the file was copied 82 KB out of a 64 KB
// block. So everything the library follows is checked here first, against
// the file's own bytes:
//  - the header: signature, byte order, version 3 with 512-byte sectors or 4
//    with 4096-byte ones, 64-byte mini sectors below a 4096-byte cut-off;
//  - the sector allocation table: every one of its sectors, from the header
//    and the DIFAT chain, inside the file;
//  - every sector chain the library walks (DIFAT, directory, mini table, mini
//    stream, workbook): inside the file, free of loops and special values,
//    and long enough for the size it carries;
//  - the directory entries: known types, names of at most 32 UTF-16 units
//    ending in a zero, links to entries that exist;
//  - the workbook stream ("Workbook", or "Book" for BIFF5): a BOF record
//    first, every record within the 8224 bytes a record may hold and within
//    the stream, each worksheet position of a BOUNDSHEET record at a record
//    of the stream;
//  - libfreexl 1.0.6 also reads past its buffer, or gives up without saying
//    so, on a shared-string-table text whose characters run on through more
//    than one CONTINUE record (texts of more than about 8,000 characters).
// Formats: [MS-CFB] Compound File Binary File Format, [MS-XLS] Excel Binary
// File Format, section 2.1.4 (record lengths) and 2.4.265 (SST).
#pragma once

#include <string>
#include <string_view>

// Why libfreexl must not be given the file `bytes`, as the reason the Excel
// import shows ("the file is damaged: ..."); empty when its structure is
// sound. Reads only the bytes given, never past them.
std::string xlsstructureproblem(std::string_view bytes);
