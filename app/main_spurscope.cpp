#include "app/program.h"

int main(int argc, char** argv, char** envp) {
    return app::Main(app::kScreenBuild, argc, argv, envp);
}
