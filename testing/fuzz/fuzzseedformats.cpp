// Seeds of the targets for server records, string files, coded text,
// material layers, portal frames and form files, laid out field by field as
// the senders and writers lay them out.

#include "engine/gr/tests/grkmattest.h"
#include "net/msg/tests/msgfixture.h"

#include <string>
#include <vector>

using FSeedPut = void (*)(const char target[], unsigned index, const std::vector<uint8_t> & bytes);

namespace {

// UTF-16 units of ASCII text, each little-endian.
CBytes & Units (CBytes * bytes, const std::string & text) {
    for (char c : text)
        bytes->U16((uint8_t) c);
    return *bytes;
}

// A message string field: its length, then its units.
CBytes Str (const std::string & text) {
    CBytes bytes;
    bytes.U16((uint32_t) text.size());
    return Units(&bytes, text);
}

// A file-server record: serial, type, length with the header, body.
CBytes Record (uint8_t serial, uint8_t type, const CBytes & body) {
    return CBytes().U8(serial).U8(type).U16(4 + body.Size()).Append(body);
}

void FileServerSeeds (FSeedPut put) {
    CBytes hello = CBytes().U32(7).U32(0x1001).U32(0x1002).Fill(12).U32(0x1003).Fill(4);
    CBytes data  = CBytes().Fill(1600, 'a', 1);
    CBytes begin = CBytes().U32(0x2001).U32(4000).U32(data.Size() + 10).U32(0x12345678);
    CBytes stream = Record(0xF1, 2, hello)
                        .Append(Record(0xF1, 5, begin))
                        .Append(Record(0xF2, 6, data))
                        .Append(Record(0xF2, 6, CBytes().Fill(10, 'z')))
                        .Append(Record(0xF2, 15, CBytes().U32(0x2001)));
    put("fuzz_fcsrv", 0, CBytes().U8(3).U8(2).U16(5).U16(1700).Append(stream).data);
    put("fuzz_fcsrv", 1, CBytes().U8(1).U8(0).Append(Record(0xF1, 2, hello)).Append(Record(0xF1, 1, CBytes().Fill(8))).data);

    // Entries {file, base, dependencies..., 0}: a chain, a cycle, a missing one.
    put("fuzz_fcdep", 0, CBytes().U32(0).U32(0x100).U32(0x200).U32(0x300).U32(0).U32(0x101).U32(0x300).U32(0)
                             .U32(0x102).U32(0x400).U32(0x200).U32(0x999).U32(0).data);
    put("fuzz_fcdep", 1, CBytes().U32(0).U32(0x100).U32(0x200).U32(0x300).U32(0).U32(0x101).U32(0x300).U32(0x200)
                             .U32(0).data);
}

void AuthSeeds (FSeedPut put) {
    CBytes messages;
    messages.U16(1).U32(0).U32(0xAB).U32(5).U32(0).U32(0);                                  // session start
    messages.U16(7).U32(1).Fill(16, 1, 1).U32(2).Append(Str("Hero")).U16(3).Fill(3, 9);      // character
    messages.U16(17).U32(1).U32(0).U32(0).Fill(8).Fill(8).Fill(16).Fill(16).U32(0).U16(0).U8(0).U32(0);
    messages.U16(22).U32(1).U16(4).Fill(4, 1);                                               // account data
    messages.U16(23).U16(5).Fill(5, 2).U16(23).U16(0);                                       // server file
    messages.U16(16).U32(0).U32(0).Fill(16, 3).Append(Str("A")).Append(Str("B")).Append(Str("note"));
    messages.U16(19).U32(0);                                                                 // player summary
    messages.U16(32).U32(1).U16(2).U8(3).U8(4).Append(Str("Cy"));                            // player notice
    messages.U16(11).U32(1).Fill(16, 4).Append(Str("Al")).Append(Str("Bo"));                 // player names
    messages.U16(26).U32(5).Fill(44).U8(0).U8(0);                                            // districts
    messages.U16(3).U32(1).U32(0);                                                           // login done
    put("fuzz_gcauth", 0, CBytes().U8(3).U8(0).Append(messages).data);
    put("fuzz_gcauth", 1, CBytes().U8(3).U8(3).U16(7).U16(40).U16(90).Append(messages).data);

    CBytes game;
    game.U16(13).U32(40).U16(12).U16(14).U32(1).U32(2).Append(Str("title")).Append(Str("body"));
    game.U16(10).U32(1).U32(0).U16(11).U32(9);
    put("fuzz_gcgame", 0, CBytes().U8(1).U8(0).Append(game).data);
    put("fuzz_gcgame", 1, CBytes().U8(1).U8(2).U16(3).U16(20).Append(game).data);
}

// A string record: its size with the 6-byte header, base 0 and 16 bits for
// raw UTF-16, then the units.
CBytes StringRecord (const std::string & text) {
    CBytes record = CBytes().U16(6 + 2 * (uint32_t) text.size()).U16(0).U8(16).U8(0);
    return Units(&record, text);
}

void TextSeeds (FSeedPut put) {
    CBytes file = StringRecord("apple").Append(StringRecord("%num1% items")).Append(StringRecord("(%str1%)"))
                      .Append(StringRecord(""));
    // Words: string 1 with number 5; string 2 with string 0 nested; a string
    // beyond the files; string 0 joined to literal text.
    const std::vector<std::vector<uint16_t>> texts = {
        { 0x0101, 0x0101, 0x0105, 0x0000 },
        { 0x0102, 0x010A, 0x0100, 0x0001, 0x0000 },
        { 0x0150, 0x0000 },
        { 0x0100, 0x0003, 0x0041, 0x0042, 0x0001, 0x0000 },
    };
    unsigned n = 0;
    for (const std::vector<uint16_t> & text : texts) {
        CBytes seed = CBytes().U8(3).U8(2).U16((uint32_t) text.size());
        for (uint16_t word : text)
            seed.U16(word);
        put("fuzz_codedtext", n++, seed.Append(file).data);
    }
}

void MaterialSeeds (FSeedPut put) {
    using namespace kmattest;
    Blob one;
    one.Chunk("GRMT", Header({})).Chunk("GRSN", Layers({ { 0, 3 }, { 0, 1 }, { -1, -1 }, { 0, 0x1 | 0x4 }, { 0, 1 } }));
    put("fuzz_kmat", 0, one.Data());
    Blob many;
    many.Chunk("GRSN", Layers({ { 0, 3, 3, 4, 0 }, { 0, 1, -1, -3, 2 }, { -1, -1, -1, -1, -1 },
                                { 0, 0, 0x200000 | 0x1, 0x400000, 0 }, { 0, 1, 2, 3, 4 } }))
        .Chunk("GRMT", Header({}));
    put("fuzz_kmat", 1, many.Data());
}

void PortalSeeds (FSeedPut put) {
    // Reads: kind, four words, count, two texts, then a short run of bytes.
    CBytes seed = CBytes().U8(10).U8(1).U8(0).U8(0).U8(0).U8(0).U8(1).U8(3).U8(3).U8(2 | 4 << 2).U8(0);
    seed.U32(4).U16(0).U16(0).U16(0).U16(0).U32(2).Append(Str("ab")).Append(Str("c")).Fill(6, 1, 1);
    put("fuzz_portalwire", 0, seed.data);
}

void FormSeeds (FSeedPut put) {
    const std::string forms =
        "[Login]\nDefSize=800,600\nName=10,20,100,30,TL\nPass=0,-40,100,30,B\nButton=-10,-10,80,24,RB,60,20\n"
        "[Panel]\nDefSize=0,0\nTitle=0,0,50,10,LRTB\nWide=5,5,0,0,S\n";
    put("fuzz_form", 0, std::vector<uint8_t>(forms.begin(), forms.end()));
}

} // namespace

void FormatSeeds (FSeedPut put) {
    FileServerSeeds(put);
    AuthSeeds(put);
    TextSeeds(put);
    MaterialSeeds(put);
    PortalSeeds(put);
    FormSeeds(put);
}
