# find_package(morvex CONFIG): the imported target morvex::morvex, the
# shared library libmorvex.so with the host header's folder:
#
#   find_package(morvex CONFIG REQUIRED)
#   target_link_libraries(my_host PRIVATE morvex::morvex)
include("${CMAKE_CURRENT_LIST_DIR}/morvex-targets.cmake")
