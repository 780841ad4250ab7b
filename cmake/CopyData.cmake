# Copies the shipped data folder beside the executables (run at build time).
file(MAKE_DIRECTORY ${DST})
if(EXISTS ${SRC})
  file(COPY ${SRC}/ DESTINATION ${DST})
endif()
