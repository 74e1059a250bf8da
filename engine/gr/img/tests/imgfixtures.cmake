# Writes OUT, a C++ source that holds every file of FILES as a byte array in
# the table g_imgFixtures (tests/imgfixture.h), named by its file name.
set(body "")
set(table "")
set(index 0)
foreach(path IN LISTS FILES)
  get_filename_component(name ${path} NAME)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" chars)
  math(EXPR bytes "${chars} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(APPEND body "const unsigned char s_fixture${index}[] = { ${hex} };\n")
  string(APPEND table "    { \"${name}\", s_fixture${index}, ${bytes} },\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUT}.tmp "#include \"engine/gr/img/tests/imgfixture.h\"\n\nnamespace {\n${body}} // namespace\n\n"
     "const ImgFixture g_imgFixtures[] = {\n${table}};\nconst unsigned g_imgFixtureCount = ${index};\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
