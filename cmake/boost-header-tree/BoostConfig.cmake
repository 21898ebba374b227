# Boost as a plain header tree that ships no CMake package files (PyPI's
# boost-headers, an unpacked release), found through Boost_INCLUDE_DIR: the
# same Boost::headers target that Boost's own package files provide.
if(NOT TARGET Boost::headers)
  add_library(Boost::headers INTERFACE IMPORTED)
  set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${Boost_INCLUDE_DIR}")
endif()
set(Boost_INCLUDE_DIRS "${Boost_INCLUDE_DIR}")
