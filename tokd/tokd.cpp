int tokd_main(int argc, char** argv);

int main(int argc, char** argv) { return tokd_main(argc, argv); }
