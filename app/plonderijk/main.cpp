#include "app/frontend/app_main.h"

int main(int argc, char** argv) {
  return app::RunPlonderijk(argc, argv);
}
