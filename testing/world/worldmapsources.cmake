# The content tool's map writer, which the map, zones and fuzzing builds also
# compile to make the downloaded maps their tests read.
set(QV_WORLD_MAP_WRITER
    ${CMAKE_CURRENT_LIST_DIR}/worldmap.cpp ${CMAKE_CURRENT_LIST_DIR}/worldmapblocks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/worldmapenv.cpp ${CMAKE_CURRENT_LIST_DIR}/worldmapprops.cpp
    ${CMAKE_CURRENT_LIST_DIR}/worldmapwater.cpp ${CMAKE_CURRENT_LIST_DIR}/worldmapzones.cpp
    ${CMAKE_CURRENT_LIST_DIR}/worldmapsight.cpp ${CMAKE_CURRENT_LIST_DIR}/worldmapcube.cpp
    ${CMAKE_CURRENT_LIST_DIR}/worldmapvis.cpp ${CMAKE_CURRENT_LIST_DIR}/worldmappath.cpp)
