/* The FreeType modules of the web build: TrueType fonts drawn anti-aliased, which is all SDL_ttf's
 * blended text asks for. build-libs.sh puts this list in place of FreeType's own, so the linker drops
 * the other font formats and renderers (two thirds of the library). */
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
