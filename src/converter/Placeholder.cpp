// placeholder until the converter lands
namespace { int unused = 0; }
