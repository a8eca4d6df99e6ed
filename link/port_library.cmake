# The link's parallel transport over the port libraries (libkelIONT.so / libkelIO98.so),
# bound by name at run time. Included from this folder's CMakeLists.
target_sources(velbric_link PRIVATE src/parallel_transport.cpp include/velbric/link/port_library.h)
target_include_directories(velbric_link PRIVATE ${CMAKE_SOURCE_DIR}/portio/include)
target_link_libraries(velbric_link PRIVATE ${CMAKE_DL_LIBS})

if(TARGET kelIONT AND TARGET kelIO98)
  # Every program that links the link gets the libraries built beside it.
  add_dependencies(velbric_link kelIONT kelIO98)
  velbric_add_test(link_port_library_tests QT
    SOURCES tests/port_library_test.cpp
    LIBS velbric_link velbric_portio_sim ${CMAKE_DL_LIBS}
    TIMEOUT 120)
endif()
